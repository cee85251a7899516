// The report document as the print window builds it: headings, titles, tables and their cells,
// shading, borders, the logo and the two messages, from data given directly.
#include "logs/ReportTable.h"
#include "platform/Printer.h"

#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using platform::PrintTable;
using report::Input;
using report::Result;

namespace {

// A log of n records: date texts "r0".."r<n-1>", every other field the value given per record.
Input dataLog(int records, int channels, std::function<QVariant(int record, int channel)> value = {}) {
    Input in;
    // Positions count from 0 and both ends are included, so 10 records run from 0 to 9. An empty
    // log gives to = -1.
    in.recordCount = records;
    in.from = 0;
    in.to = records - 1;
    in.fromText = QStringLiteral("first");
    in.toText = QStringLiteral("last");
    // There are always 20 slots. A chosen one holds its channel number and the others hold 0, yet
    // all have a caption, so a slot that is wrongly taken as chosen would show up in a header.
    for (int s = 0; s < 20; ++s)
        in.chartSlots.push_back({s < channels ? QVariant(s + 1) : QVariant(0), QStringLiteral("Cap %1").arg(s + 1)});
    // Answers with one row per record and one cell per ordinal, in the order asked. Ordinal 0 is
    // the date and channel c is ordinal c + 1, so without a value function channel 1 reads 2. The
    // function is captured by copy because the Input outlives this call.
    in.read = [value](int first, int count, const QList<int>& ordinals) {
        QList<QVariantList> rows;
        for (int r = first; r < first + count; ++r) {
            QVariantList row;
            for (int o : ordinals) row << (o == 0 ? QVariant(QStringLiteral("r%1").arg(r)) : value ? value(r, o - 1) : QVariant(o));
            rows << row;
        }
        return rows;
    };
    return in;
}

Input powerLog(int records, std::function<QVariantList(int)> record = {}) {
    // Starts from a log with no channel chosen, which also shows that the power report does not
    // need one. Only the flag and the reader are replaced.
    Input in = dataLog(records, 0);
    in.power = true;
    in.read = [record](int first, int count, const QList<int>& ordinals) {
        QList<QVariantList> rows;
        for (int r = first; r < first + count; ++r) {
            // The fields are date, position, period and watts, as ordinals 0 to 3. A record
            // shorter than that yields an invalid value for the missing field.
            const QVariantList rec = record ? record(r) : QVariantList{QStringLiteral("r%1").arg(r), r, 900, 12.5};
            QVariantList row;
            for (int o : ordinals) row << rec.value(o);
            rows << row;
        }
        return rows;
    };
    return in;
}

QStringList lineTexts(const platform::PrintDocument& doc) {
    QStringList out;
    for (const platform::PrintLine& l : doc.lines) {
        QString s;
        for (const platform::PrintRun& r : l.runs) s += r.text;
        out << s;
    }
    return out;
}

QStringList rowOf(const PrintTable& t, int row) {
    QStringList out;
    // Columns run from 1 up to and including the count, as cell() numbers them; the columns vector
    // itself starts at 0.
    for (int c = 1; c <= int(t.columns.size()); ++c) out << t.cell(row, c);
    return out;
}

}  // namespace

TEST(ReportTable, TenChannelsMakeOneTableElevenASecondAfterTwoEmptyParagraphs) {
    // The inputs are named variables throughout because build_print_table can change the one it is
    // given, as the test of a reversed range shows.
    Input ten = dataLog(3, 10);
    const Result one = report::build_print_table(ten);
    ASSERT_TRUE(one.ended);
    ASSERT_EQ(one.doc.tables.size(), 1u);
    // The date and ten channels fill one table.
    EXPECT_EQ(one.doc.tables[0].columns.size(), 11u);
    EXPECT_EQ(one.doc.tables[0].header.first(), "Time and Date   ");
    EXPECT_EQ(one.doc.tables[0].header.last(), "Cap 10");

    Input eleven = dataLog(3, 11);
    const Result two = report::build_print_table(eleven);
    ASSERT_EQ(two.doc.tables.size(), 2u);
    const PrintTable& a = two.doc.tables[0];
    const PrintTable& b = two.doc.tables[1];
    EXPECT_EQ(a.columns.size(), 11u);
    // The second table repeats the date column, so its rows can be read without the first.
    EXPECT_EQ(b.header, (QStringList{"Time and Date   ", "Cap 11"}));
    EXPECT_EQ(a.rowCount(), 3);
    EXPECT_EQ(b.rowCount(), 3);
    EXPECT_EQ(rowOf(b, 3), (QStringList{"r2", "12"}));  // channel 11 is field 12
    // Two empty paragraphs between the tables, nothing else.
    const QStringList lines = lineTexts(two.doc);
    // atLine is a position in the document's lines, so a difference of 2 means exactly two lines
    // stand between the tables.
    ASSERT_EQ(b.atLine, a.atLine + 2);
    EXPECT_EQ(lines.mid(int(a.atLine), 2), (QStringList{"", ""}));
}

TEST(ReportTable, FromAfterToCoversTheSameRecordsAndKeepsTheTitleAsChosen) {
    Input ordered = dataLog(10, 2);
    ordered.from = 3;
    ordered.to = 6;
    Input reversed = dataLog(10, 2);
    reversed.from = 6;
    reversed.to = 3;
    reversed.fromText = QStringLiteral("later");
    reversed.toText = QStringLiteral("earlier");
    const Result a = report::build_print_table(ordered);
    const Result b = report::build_print_table(reversed);
    // The swap is made in the caller's Input, so the caller sees the ordered range afterwards. The
    // two texts are left alone, which is why the title still says later before earlier.
    EXPECT_EQ(reversed.from, 3);
    EXPECT_EQ(reversed.to, 6);
    // Records 3, 4, 5 and 6, as both ends are included.
    ASSERT_EQ(b.doc.tables[0].rowCount(), 4);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(rowOf(a.doc.tables[0], r), rowOf(b.doc.tables[0], r));
    EXPECT_EQ(rowOf(b.doc.tables[0], 1).first(), "r3");
    EXPECT_TRUE(lineTexts(b.doc).contains("History Temperatures/Pressures Data Logged From  later  To  earlier"));

    Input single = dataLog(10, 1);
    // Equal ends are a range of one record, not an empty one.
    single.from = single.to = 5;
    const Result s = report::build_print_table(single);
    ASSERT_EQ(s.doc.tables[0].rowCount(), 1);
    EXPECT_EQ(rowOf(s.doc.tables[0], 1), (QStringList{"r5", "2"}));
}

TEST(ReportTable, MissingReadingsAndPeriodsAndNumbersInTheirShortestForm) {
    // The first four are the forms of a missing reading: the number -1000, an empty text, a null
    // and -1000 as text. The rest show that 3.0 loses its decimals and that a number stored as
    // text is printed as well.
    const QVariant values[] = {-1000, QString(), QVariant(), QStringLiteral("-1000"), 12.5, 3.0, QStringLiteral("7.25")};
    Input in = dataLog(1, 7, [&](int, int channel) { return values[channel - 1]; });
    const Result r = report::build_print_table(in);
    EXPECT_EQ(rowOf(r.doc.tables[0], 1), (QStringList{"r0", "N-L", "N-L", "N-L", "N-L", "12.5", "3", "7.25"}));

    Input power = powerLog(3, [](int r) {
        // Record 0 has a null period and record 1 an empty text, and both must read "No Data".
        // Record 2 has a period but no watts, so each column is seen to decide for itself.
        const QVariant period = r == 0 ? QVariant() : r == 1 ? QVariant(QString()) : QVariant(900);
        return QVariantList{QStringLiteral("r%1").arg(r), r, period, r == 2 ? QVariant() : QVariant(1500.0)};
    });
    const Result p = report::build_print_table(power);
    ASSERT_EQ(p.doc.tables.size(), 1u);
    EXPECT_EQ(p.doc.tables[0].header,
              (QStringList{"15 Minute Date/Time Finish", "15 Minute Length (Sec's)", "Watts Used"}));
    EXPECT_EQ(rowOf(p.doc.tables[0], 1), (QStringList{"r0", "No Data", "1500"}));
    EXPECT_EQ(rowOf(p.doc.tables[0], 2), (QStringList{"r1", "No Data", "1500"}));
    EXPECT_EQ(rowOf(p.doc.tables[0], 3), (QStringList{"r2", "900", "No Data"}));
    EXPECT_TRUE(lineTexts(p.doc).contains("Power Used Data Logged From  first  To  last"));
}

TEST(ReportTable, PowerShadesOddRowsToNinetyNineDataShadesEveryOddRow) {
    Input power = powerLog(150);
    power.shading = true;
    Input data = dataLog(150, 2);
    data.shading = true;
    // Copied by value, as the Result it comes from is gone at the end of the statement.
    const PrintTable p = report::build_print_table(power).doc.tables[0];
    const PrintTable d = report::build_print_table(data).doc.tables[0];
    const QColor grey(210, 210, 210);
    struct Case {
        int row;
        bool power, data;
    };
    // Row 99 is the last one the power report shades. Row 100 is even and plain in both, so 101 is
    // the first row where the two reports differ.
    for (const Case c : {Case{1, true, true}, Case{2, false, false}, Case{99, true, true}, Case{100, false, false},
                         Case{101, false, true}, Case{149, false, true}}) {
        // Both tables have three columns, the data log through its date and two channels, so one
        // loop covers whole rows of each.
        for (int col = 1; col <= 3; ++col) {
            EXPECT_EQ(p.background(c.row, col) == grey, c.power) << c.row;
            EXPECT_EQ(d.background(c.row, col) == grey, c.data) << c.row;
        }
    }
    Input plain = dataLog(4, 1);
    EXPECT_FALSE(report::build_print_table(plain).doc.tables[0].background(1, 1).isValid());
}

TEST(ReportTable, HeadingLinesAndTheirFallback) {
    struct Case {
        QString h1, h2, h3;
        QStringList start;
    };
    // An empty first heading is replaced by the built-in name, while an empty second or third is
    // left out with no gap. The last entry in each list is the blank line that closes the
    // headings.
    const Case cases[] = {
        {"", "Second", "Third", {"Orbel Instruments Pty. Ltd.", "Second", "Third", ""}},
        {"Cold Co", "", "Third", {"Cold Co", "Third", ""}},
        {"Cold Co", "", "", {"Cold Co", ""}},
    };
    for (const Case& c : cases) {
        Input in = dataLog(1, 1);
        in.heading[0] = c.h1;
        in.heading[1] = c.h2;
        in.heading[2] = c.h3;
        const Result r = report::build_print_table(in);
        // Compares only as many lines as the case lists, so the title line and what follows do not
        // matter here.
        EXPECT_EQ(lineTexts(r.doc).mid(0, int(c.start.size())), c.start);
        EXPECT_TRUE(r.doc.lines[0].runs[0].font.bold);
        EXPECT_EQ(r.doc.lines[0].runs[0].font.name, "Arial");
    }
}

TEST(ReportTable, ColumnWidthsComeFromTheFormatStrings) {
    // Widths are kept in points. A 4 cm date column is about 113.4 points and a 1.5 cm channel
    // column about 42.5.
    const double cm = 72 / 2.54;
    Input data = dataLog(1, 2);
    const PrintTable d = report::build_print_table(data).doc.tables[0];
    ASSERT_EQ(d.columns.size(), 3u);
    EXPECT_DOUBLE_EQ(d.columns[0].width, 4 * cm);
    EXPECT_DOUBLE_EQ(d.columns[2].width, 1.5 * cm);
    EXPECT_EQ(d.columns[1].align, platform::PrintAlign::Right);
    Input power = powerLog(1);
    const PrintTable p = report::build_print_table(power).doc.tables[0];
    EXPECT_DOUBLE_EQ(p.columns[0].width, 5 * cm);
    EXPECT_EQ(p.columns[1].align, platform::PrintAlign::Centre);
    EXPECT_TRUE(p.columns[2].centredHeader);
    // A unit that is not known throws, so a mistyped format cannot pass as a column of some other
    // width.
    EXPECT_THROW(platform::ParseColumnFormat("+^5furlongs"), platform::PrinterError);
}

TEST(ReportTable, NoChannelAndNoRecordStopAtTheirMessagesWithTheHeadingAlone) {
    // There are records here, so the missing channels alone stop the report.
    Input none = dataLog(3, 0);
    const Result a = report::build_print_table(none);
    ASSERT_TRUE(a.message);
    EXPECT_EQ(a.message->title, "No Channels");
    EXPECT_EQ(a.message->lines, (QStringList{"There are no channels selected to print.",
                                             "Select 1 to 20 channels to print and display on the graph."}));
    // ended stays false when the build stops at a message. The document still holds the heading
    // and its blank line, so the absence of tables is what tells that there is nothing to report.
    EXPECT_FALSE(a.ended);
    EXPECT_TRUE(a.doc.tables.empty());
    EXPECT_EQ(lineTexts(a.doc), (QStringList{"Orbel Instruments Pty. Ltd.", ""}));

    // The range is 0 to -1 here. The message is about the data and not about channels, although no
    // channel is chosen either.
    Input empty = powerLog(0);
    const Result b = report::build_print_table(empty);
    ASSERT_TRUE(b.message);
    EXPECT_EQ(b.message->title, "No Data");
    EXPECT_EQ(b.message->lines, QStringList{"There is nothing to print."});
    EXPECT_TRUE(b.doc.tables.empty());
}

TEST(ReportTable, LogoOnPageOneAtItsPlaceWhenPresent) {
    Input with = dataLog(1, 1);
    with.logo = QImage(40, 20, QImage::Format_RGB32);
    const Result a = report::build_print_table(with);
    ASSERT_EQ(a.doc.pictures.size(), 1u);
    EXPECT_EQ(a.doc.pictures[0].page, 1);
    // 500 twips are 25 points and 400 twips are 20, measured from the corner of the paper.
    EXPECT_DOUBLE_EQ(a.doc.pictures[0].x, 500 / 20.0);  // twips to points
    EXPECT_DOUBLE_EQ(a.doc.pictures[0].y, 400 / 20.0);
    Input without = dataLog(1, 1);
    // A null image adds no picture at all, so there is no empty one to draw.
    EXPECT_TRUE(report::build_print_table(without).doc.pictures.empty());
}

// ---- on a printer's paper ----

namespace {

QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    QString text;
    QRectF box;  // points from the paper's top left
};

// The words of page 1 with their boxes, as pdftotext reads them.
std::vector<Word> wordsOf(const QString& pdf) {
    std::vector<Word> out;
    const QString html = output(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // Built once and kept for later calls. The groups are left, top, right, bottom and the text,
    // in the order the rectangle's two corners need them.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// The box of the line that starts with `first` and ends with `last` (words of one line).
QRectF lineBox(const std::vector<Word>& words, const QString& first, const QString& last) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].text != first) continue;
        QRectF box = words[i].box;
        // Words belong to the same line while their tops differ by less than 1 point. The walk
        // starts at the first word itself, so a line of a single word can be found by giving it as
        // both ends. If last does not turn up, the search goes on from the next place where first
        // occurs.
        for (size_t j = i; j < words.size() && std::abs(words[j].box.top() - box.top()) < 1; ++j) {
            box = box.united(words[j].box);
            if (words[j].text == last) return box;
        }
    }
    return {};
}

}  // namespace

TEST(ReportOnPaper, LaidOutFromThePaperEdgeOfAPrinterWithAPrintableAreaOffset) {
    Input in = dataLog(3, 2);
    in.heading[0] = QStringLiteral("Cold Co");
    in.heading[1] = QStringLiteral("Second Heading Line");
    in.heading[2] = QStringLiteral("Third");
    in.logo = QImage(60, 30, QImage::Format_RGB32);
    in.logo.fill(Qt::red);
    // 72 / 0.0254 is about 2834 dots to the metre, or 72 to the inch. One pixel is then one point,
    // and the logo covers 60 x 30 points.
    in.logo.setDotsPerMeterX(int(72 / 0.0254));
    in.logo.setDotsPerMeterY(int(72 / 0.0254));
    const Result r = report::build_print_table(in);

    // A printer with Letter paper whose printable area starts 18 points in and 14 down: its
    // origin is there, as a printer's is.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
    {
        // The inner block destroys the writer before the tools read the file.
        QPdfWriter printer(pdf);
        printer.setResolution(600);
        // The left and right margins differ on purpose in effect: the printable area is centred at
        // (18 + 590) / 2 = 304 points, while the paper is centred at 306.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 14, 22, 16)));
        platform::RenderDocument(r.doc, printer);
    }
    EXPECT_TRUE(output(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("612 x 792"))) << "Letter paper";
    const std::vector<Word> words = wordsOf(pdf);
    ASSERT_FALSE(words.empty());
    const double cm = 72 / 2.54;
    // Heading lines 2 and 3 and the title line are centred between the margins of the paper.
    for (const auto& [first, last] : {std::pair{"Second", "Line"}, std::pair{"Third", "Third"},
                                      std::pair{"History", "last"}}) {
        SCOPED_TRACE(first);
        const QRectF line = lineBox(words, first, last);
        ASSERT_FALSE(line.isNull());
        // The tolerance of 1.5 is less than the 2 points between the two centres, so a line
        // centred on the printable area would fail.
        EXPECT_NEAR(line.center().x(), 612 / 2.0, 1.5);
    }
    // The first line starts at the top margin, 0.75 cm from the paper's edge.
    const QRectF top = lineBox(words, "Cold", "Co");
    // 0.75 cm is about 21.3 points. Measured from the printable area instead, the line would start
    // 14 points lower and miss the tolerance of 3.
    EXPECT_NEAR(top.top(), 0.75 * cm, 3);
    // The date column's right-aligned cells end at its right edge: 1 cm margin + 4 cm - padding.
    const QRectF date = lineBox(words, "r0", "r0");
    ASSERT_FALSE(date.isNull());
    // 5 cm is about 141.7 points, and 2 points of padding leave the text ending near 139.7.
    EXPECT_NEAR(date.right(), 5 * cm - 2, 1.5);

    // The logo's corner at 500 and 400 twips from the paper's corner.
    const QString png = dir.filePath(QStringLiteral("page"));
    // At 72 to the inch a pixel of the picture is one point of the page, so the positions below
    // can be used as they are.
    output(QStringLiteral("pdftoppm"), {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(612, 792));
    // Accepts a range around pure red, because drawing and scaling can shift the colour slightly.
    auto red = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // The logo spans 25 to 85 across and 20 to 50 down. The points tested lie one pixel inside and
    // one pixel outside two opposite corners, which pins both its place and its size.
    EXPECT_TRUE(red(26, 21));
    EXPECT_TRUE(red(84, 49));
    EXPECT_FALSE(red(24, 19));
    EXPECT_FALSE(red(86, 51));
}
