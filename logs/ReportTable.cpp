/*
 * Turns a filled-in report input into a printable document. The entry point lays down margins,
 * heading lines and the logo, puts the two record positions in order, then hands one shared Result
 * to either the power branch or the data log branch. Both branches add their title lines before
 * opening a table, because a table is anchored to the number of lines present at that moment. A
 * branch with nothing to print sets a message and leaves the ended flag false, so the document
 * then holds only the heading part. Records arrive through a callback, so no database is touched
 * here.
 */
#include "logs/ReportTable.h"

#include "logs/LogCells.h"
#include "platform/Numbers.h"

#include <utility>

using platform::PrintAlign;
using platform::PrintBorders;
using platform::PrintDocument;
using platform::PrintFont;
using platform::PrintLine;
using platform::PrintTable;

namespace report {

namespace {

constexpr double kPointsPerCm = 72 / 2.54;
constexpr double kTwipsPerPoint = 20;
// The logo's corner, in twips from the page's top left.
constexpr double kLogoX = 500, kLogoY = 400;
// A stored reading equal to this number is printed as N-L, just like a blank cell.
constexpr int kMissing = -1000;
const QColor kShade(210, 210, 210);
const QString kFont = QStringLiteral("Arial");
constexpr double kHeadingSize = 10;
// Heading lines 2 and 3 are centred, and the title lines after them keep their alignment.
constexpr PrintAlign kHeadingAlign = PrintAlign::Centre;

const QString kPowerFormat = QStringLiteral("+^5cm|+^4cm|+^4cm");
const QString kPowerHeader = QStringLiteral("15 Minute Date/Time Finish|15 Minute Length (Sec's)|Watts Used");
const QString kDateColumn = QStringLiteral("+>4cm");
const QString kChannelColumn = QStringLiteral("|+>1.5cm");
const QString kDateHeader = QStringLiteral("Time and Date   ");

// Adds one line for each part between CR LF pairs. An empty part becomes a line without runs, so
// an empty text still adds one blank line in the given font.
void paragraph(PrintDocument& doc, const QString& text, const PrintFont& font, PrintAlign align) {
    // A paragraph ending in CR LF leaves an empty line after it.
    const QStringList parts = text.split(QStringLiteral("\r\n"));
    for (const QString& part : parts) {
        PrintLine line;
        line.font = font;
        line.align = align;
        if (!part.isEmpty()) line.runs.push_back({1, part, font});
        doc.lines.push_back(std::move(line));
    }
}

// The power report differs only for TopBottom, which gets the header variant. A value outside the
// listed cases draws no borders.
PrintBorders borderStyle(Borders b, bool power) {
    switch (b) {
    case Borders::BoxColumns: return PrintBorders::BoxColumns;
    case Borders::Columns: return PrintBorders::Columns;
    case Borders::TopBottom: return power ? PrintBorders::TopBottomHeader : PrintBorders::TopBottom;
    case Borders::All: return PrintBorders::All;
    default: return PrintBorders::None;
    }
}

// Call this after the title paragraphs: atLine takes the current line count as the table's place.
// Format and header both use the bar between columns and must list the same columns in the same
// order.
PrintTable openTable(const PrintDocument& doc, const QString& format, const QString& header, const Input& in, int rows) {
    PrintTable t;
    t.atLine = doc.lines.size();
    t.columns = platform::ParseColumnFormat(format);
    t.header = header.split(QLatin1Char('|'));
    t.font = {kFont, double(in.fontSize)};
    t.borders = borderStyle(in.borders, in.power);
    t.setRows(rows);
    return t;
}

void powerReport(Result& out, Input& in, int rows) {
    PrintDocument& doc = out.doc;
    if (in.recordCount <= 0) {
        out.message = Message{QStringLiteral("No Data"), {QStringLiteral("There is nothing to print.")}};
        return;
    }
    paragraph(doc,
              QStringLiteral("Power Used Data Logged From  ") + in.fromText + QStringLiteral("  To  ") + in.toText +
                  QStringLiteral("\r\n"),
              {kFont, kHeadingSize}, kHeadingAlign);
    PrintTable t = openTable(doc, kPowerFormat, kPowerHeader, in, rows);
    // Odd rows only, and none past the limit: of 150 rows, 1, 3 and so on up to 99 are shaded.
    if (in.shading)
        for (int r = 1; r <= std::min(rows, kPowerShadedRows); r += 2)
            for (int c = 1; c <= 3; ++c) t.setBackground(r, c, kShade);
    // The ordinals leave out stored column 1, so rec.value(1) below is column 2 and rec.value(2)
    // is column 3. Without a reader the table keeps its rows but they stay empty.
    const QList<QVariantList> records = in.read ? in.read(in.from, rows, {0, 2, 3}) : QList<QVariantList>{};
    int r = 1;
    for (const QVariantList& rec : records) {
        t.setCell(r, 1, cellText(rec.value(0)));
        for (int c = 1; c <= 2; ++c)
            t.setCell(r, c + 1, isBlank(rec.value(c)) ? QStringLiteral("No Data") : cellText(rec.value(c)));
        ++r;
    }
    doc.tables.push_back(std::move(t));
    out.ended = true;
}

struct Chosen {
    int channel;
    QString caption;
};

// Builds a date column plus one column for each chosen channel. The second table repeats the dates
// and reads the same records again, but two blank lines stand in place of the title.
void dataTable(PrintDocument& doc, const Input& in, int rows, const std::vector<Chosen>& chosen, bool second) {
    if (second) {
        paragraph(doc, QString(), {kFont, kHeadingSize}, kHeadingAlign);
        paragraph(doc, QString(), {kFont, kHeadingSize}, kHeadingAlign);
    } else {
        paragraph(doc,
                  QStringLiteral("History Temperatures/Pressures Data Logged From  ") + in.fromText + QStringLiteral("  To  ") +
                      in.toText + QStringLiteral("\r\n"),
                  {kFont, kHeadingSize}, kHeadingAlign);
    }
    const int n = int(chosen.size());
    QString format = kDateColumn, header = kDateHeader;
    QList<int> ordinals{0};
    for (const Chosen& c : chosen) {
        format += kChannelColumn;
        header += QLatin1Char('|') + c.caption;
        // Channel 5 is read from ordinal 6, since ordinal 0 is the date and channel numbers start
        // one column further on.
        ordinals << c.channel + 1;
    }
    PrintTable t = openTable(doc, format, header, in, rows);
    if (in.shading)
        for (int r = 1; r <= rows; r += 2)
            for (int c = 1; c <= n + 1; ++c) t.setBackground(r, c, kShade);
    const QList<QVariantList> records = in.read ? in.read(in.from, rows, ordinals) : QList<QVariantList>{};
    int r = 1;
    for (const QVariantList& rec : records) {
        t.setCell(r, 1, cellText(rec.value(0)));
        // k counts places in the ordinals list, not stored columns. Place 0 is the date, so the
        // k-th channel lands in table column k + 1.
        for (int k = 1; k <= n; ++k) {
            const QVariant v = rec.value(k);
            bool numeric = false;
            const double x = platform::ToNumber(v, &numeric);
            t.setCell(r, k + 1, isBlank(v) || (numeric && x == kMissing) ? QStringLiteral("N-L") : cellText(v));
        }
        ++r;
    }
    doc.tables.push_back(std::move(t));
}

void dataReport(Result& out, Input& in, int rows) {
    std::vector<Chosen> chosen;
    for (const Slot& s : in.chartSlots) {
        if (isBlank(s.channel)) continue;
        bool ok = false;
        const double c = platform::ToNumber(s.channel, &ok);
        // A zero or a cell that is not a number marks an unused slot, the same as a blank one. The
        // remaining slots keep their order, which becomes the column order.
        if (!ok || c == 0) continue;
        chosen.push_back({int(c), s.caption.toString()});
    }
    if (chosen.empty()) {
        out.message = Message{QStringLiteral("No Channels"),
                              {QStringLiteral("There are no channels selected to print."),
                               QStringLiteral("Select 1 to 20 channels to print and display on the graph.")}};
        return;
    }
    // With 14 channels the first table takes 10 and the second 4; with 10 or fewer there is no
    // second table.
    const size_t first = std::min(chosen.size(), size_t(kMaxChannelsPerTable));
    dataTable(out.doc, in, rows, {chosen.begin(), chosen.begin() + qsizetype(first)}, false);
    if (chosen.size() > first) dataTable(out.doc, in, rows, {chosen.begin() + qsizetype(first), chosen.end()}, true);
    out.ended = true;
}

}  // namespace

QString cellText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return platform::NumText(v.toDouble());
    default: return v.toString();
    }
}

Result build_print_table(Input& in) {
    Result out;
    PrintDocument& doc = out.doc;
    doc.margins = {kPointsPerCm, 0.75 * kPointsPerCm, kPointsPerCm, 0.75 * kPointsPerCm};

    PrintFont first{kFont, kHeadingSize, true, true};
    // An empty first heading falls back to the default text, while empty second and third headings
    // are dropped without leaving a gap.
    paragraph(doc, in.heading[0].isEmpty() ? kDefaultHeading : in.heading[0], first, PrintAlign::Centre);
    for (int i = 1; i < 3; ++i)
        if (!in.heading[i].isEmpty()) paragraph(doc, in.heading[i], {kFont, kHeadingSize}, kHeadingAlign);
    paragraph(doc, QString(), {kFont, kHeadingSize}, kHeadingAlign);

    if (!in.logo.isNull())
        doc.pictures.push_back({in.logo, kLogoX / kTwipsPerPoint, kLogoY / kTwipsPerPoint, 1, 0, 0});

    // This must come before the row count: positions 12 and 3 become 3 and 12, which gives 10 rows
    // with both ends included. The exchange is made in the caller's Input, and the print window
    // reads it back.
    if (in.from > in.to) std::swap(in.from, in.to);
    const int rows = in.to - in.from + 1;
    if (in.power)
        powerReport(out, in, rows);
    else
        dataReport(out, in, rows);
    return out;
}

}  // namespace report
