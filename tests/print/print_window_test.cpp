// The print window opened from the log windows: its load and defaults, the report it shows,
// the heading boxes, the record range, printing and PDF files, the picture half, and a caller
// that closes while it stays open.
#include "logs/ChannelCaptions.h"
#include "logs/selectchannels.h"
#include "tests/print/PrintFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::PrintRun;

namespace {

// Joins the runs of each line, so a text matches even where it is split between fonts. Table cells
// are not among the lines and have to be checked through doc.tables.
QStringList documentLines(const platform::PrintDocument& doc) {
    QStringList out;
    for (const platform::PrintLine& l : doc.lines) {
        QString s;
        for (const platform::PrintRun& r : l.runs) s += r.text;
        out << s;
    }
    return out;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A tool that cannot be started also ends up here, as waitForFinished then returns false. The
    // empty result makes the callers' checks for expected text fail.
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An entry chosen in the list's drop-down with the mouse.
void pick(QComboBox* box, int index) {
    // The popup has to be open before the entry's rectangle is asked for and clicked. A click also
    // makes the box emit its activated signal, which setCurrentIndex would not do. The ASSERT at
    // the end leaves only this helper; the calling test carries on.
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(box->currentIndex(), index);
}

}  // namespace

TEST(PrintWindow, OpensWithItsDefaultsAndTheDataLogReport) {
    PrintRun r;
    r.historyRows(r.dbPath(), 5, 3);
    // Two chosen channels give three table columns, the date and one for each channel. Channel 2
    // has readings too but must not appear.
    r.choose({1, 3});
    frmPrint& p = r.openPrint(r.history());
    EXPECT_TRUE(r.titles().isEmpty()) << r.titles().join(',').toStdString();
    EXPECT_EQ(p.windowTitle(), "Print Graph");
    EXPECT_FALSE(p.isMdiChild());
    EXPECT_EQ(p.Combo3->currentText(), "8");
    EXPECT_EQ(p.Combo3->toolTip(), "Select the size of the font to use");
    EXPECT_TRUE(p.Option1[0]->isChecked());
    EXPECT_FALSE(p.Check1->isChecked());
    EXPECT_TRUE(p.optPL[2]->isChecked() && p.optSM[4]->isChecked() && p.optPF[0]->isChecked());
    EXPECT_EQ(p.cmdPrint->text(), "&Print");
    for (QLineEdit* t : {p.txtLeft, p.txtTop, p.txtWidth, p.txtHeight}) EXPECT_EQ(t->text(), "0");
    EXPECT_EQ(p.Combo1->count(), 5);
    // With no range picked, the lists start at the first and last record, so the first report
    // covers the whole log.
    EXPECT_EQ(p.Combo1->currentText(), PrintRun::dateText(0));
    EXPECT_EQ(p.Combo2->currentText(), PrintRun::dateText(4));
    EXPECT_EQ(p.Preview->zoom(), platform::PrintPreview::Zoom::PageWidth);
    ASSERT_EQ(p.document().tables.size(), 1u);
    const platform::PrintTable& t = p.document().tables[0];
    EXPECT_EQ(t.rowCount(), 5);
    EXPECT_EQ(t.columns.size(), 3u);
    EXPECT_EQ(t.cell(5, 1), PrintRun::dateText(4));
    // Cells count from 1 in both directions. Row 5 is record 4 and column 3 is the second chosen
    // channel, channel 3, so the reading is 3 + 4 / 10 = 3.4.
    EXPECT_EQ(t.cell(5, 3), "3.4");
    EXPECT_EQ(t.font.size, 8);
    EXPECT_TRUE(documentLines(p.document()).contains("History Temperatures/Pressures Data Logged From  " +
                                                     PrintRun::dateText(0) + "  To  " + PrintRun::dateText(4)));

    // Options rebuild at once.
    p.Option1[4]->click();
    EXPECT_EQ(p.document().tables[0].borders, platform::PrintBorders::All);
    p.Check1->click();
    // Row 1 is odd and so gets shading. An unshaded cell has an invalid colour, which makes
    // isValid the test for shading.
    EXPECT_TRUE(p.document().tables[0].background(1, 1).isValid());
    p.Command6->click();
    EXPECT_EQ(p.Preview->zoom(), platform::PrintPreview::Zoom::WholePage);
    p.Command5->click();
    EXPECT_EQ(p.Preview->zoom(), platform::PrintPreview::Zoom::PageWidth);

    // The busy pointer is a count: a second release restores again and leaves it at -1.
    p.ShowHourGlass();
    EXPECT_TRUE(r.ui().hourglass);
    p.ReleaseHourGlass();
    p.ReleaseHourGlass();
    EXPECT_FALSE(r.ui().hourglass);
    EXPECT_EQ(p.hourglassCount(), -1);
}

TEST(PrintWindow, CreatePdfWritesTheReportAndCancelSaysNothing) {
    PrintRun r;
    r.historyRows(r.dbPath(), 4, 2);
    r.choose({2});
    frmPrint& p = r.openPrint(r.history());
    const QString pdf = r.folder.file("report.pdf");
    // Queued before the click, because the save dialog is answered from this list while the click
    // is being handled.
    r.ui().saveFiles = {pdf};
    p.Command4->click();
    ASSERT_EQ(r.titles(), QStringList{"File Created"});
    EXPECT_EQ(r.ui().boxes[0].text(), "The file has been created.");
    // The dialog is checked from its record after the click: title, filter, the suggested name and
    // the extension.
    const platform::FileDialog& d = r.ui().dialogs.back();
    EXPECT_EQ(d.title, "Save pdf File as");
    EXPECT_EQ(d.filter, "pdf Files (*.pdf)|*.pdf");
    EXPECT_EQ(d.fileName, "*.pdf");
    EXPECT_EQ(d.defaultExt, ".pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    // The text as pdftotext gives it, its runs of blanks made one.
    const QString text = run("pdftotext", {"-layout", pdf, "-"}).simplified();
    EXPECT_TRUE(text.contains("History Temperatures/Pressures Data Logged From " + PrintRun::dateText(0) + " To " +
                              PrintRun::dateText(3)))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Time and Date")) << text.toStdString();
    EXPECT_TRUE(text.contains("Orbel Instruments Pty. Ltd.")) << text.toStdString();
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Creator: +Orbel Instruments"))) << info.toStdString();
    // The name is looked for twice, in the Creator entry of the document information and here in
    // the XMP metadata, since readers may use either.
    EXPECT_TRUE(run("pdfinfo", {"-meta", pdf}).contains("<rdf:li>Orbel Instruments</rdf:li>"));

    // An empty file name stands for a cancelled dialog. The list of titles must stay as it was,
    // and the print window stays open, unlike the picture half, which closes after a cancel.
    r.ui().saveFiles = {""};
    p.Command4->click();
    EXPECT_EQ(r.titles(), QStringList{"File Created"});
    EXPECT_TRUE(r.print());
}

// "No Channels" on Print Data, channels chosen in the picker, Print Data again: the open print
// window shows, prints and exports the report of the channels chosen since. While none is
// chosen, neither Print nor Create PDF puts out the heading alone.
TEST(PrintWindow, PrintDataAfterNoChannelsReportsTheChannelsChosenSince) {
    PrintRun r;
    r.historyRows(r.dbPath(), 4, 3);
    r.choose({2});
    {
        // The picker shows the channels' descriptions.
        auto db = platform::Database::Open(r.dbPath());
        // The description column is found by its position and quoted, so the test does not depend
        // on what the table calls it.
        const QString column = platform::Database::quote(db->columns("setpoints")[captions::kDescriptionColumn]);
        // Offsets count from 0 in rowid order: offset 0 describes channel 1 and offset 2 describes
        // channel 3, the two that are chosen later.
        for (const auto& [row, text] : {std::pair{0, "Frz °C"}, std::pair{2, "Dock 3"}})
            db->exec("UPDATE setpoints SET " + column +
                         " = ? WHERE rowid = (SELECT rowid FROM setpoints ORDER BY rowid LIMIT 1 OFFSET ?)",
                     {QString::fromUtf8(text), row});
    }
    // Opened from the menu here, where the fixture's history() goes through the toolbar.
    r.frame().mnuhistoryon->trigger();
    frmhistory* w = r.forms().find<frmhistory>();
    ASSERT_NE(w, nullptr);
    // The picker closes on Update and Close, so each use needs a new click and a new lookup; the
    // pointer from the last use must not be kept.
    auto picker = [&] {
        w->chanselect->click();
        return r.forms().find<selectchannels>();
    };
    selectchannels* s = picker();
    ASSERT_NE(s, nullptr);
    s->Command2->click();  // De Select ALL
    s->Command3->click();  // Update and Close
    // The choice counts once the picker has closed, so this is settled before Print Data is
    // pressed.
    ASSERT_EQ(r.forms().find<selectchannels>(), nullptr);

    frmPrint& p = r.openPrint(*w);
    EXPECT_EQ(r.titles(), QStringList{"No Channels"});
    EXPECT_TRUE(p.document().tables.empty());
    p.Command4->click();
    p.Command2->click();
    // One message came from opening the window and one from each of the two buttons. Both refuse
    // before they go further, so no save dialog was shown and no job reached the printer.
    EXPECT_EQ(r.titles(), (QStringList{"No Channels", "No Channels", "No Channels"}));
    EXPECT_TRUE(r.ui().dialogs.empty());
    EXPECT_TRUE(r.program.printer.jobs.empty());

    s = picker();
    ASSERT_NE(s, nullptr);
    // The picker's buttons are indexed by channel number here: 1 and 3 bring up the descriptions
    // written for channels 1 and 3.
    s->Command1[1]->click();
    s->Command1[3]->click();
    s->Command3->click();
    w->printgraph->click();
    // Print Data must reuse the open window. The pointer comparison shows that, and it also means
    // p is still valid for the checks below.
    ASSERT_EQ(r.print(), &p);
    EXPECT_EQ(r.titles().size(), 3);
    ASSERT_EQ(p.document().tables.size(), 1u);
    const platform::PrintTable& t = p.document().tables[0];
    EXPECT_EQ(t.header, (QStringList{"Time and Date   ", QString::fromUtf8("Frz °C"), "Dock 3"}));
    EXPECT_EQ(t.rowCount(), 4);
    // Row 4 is record 3, so channel 1 reads 1 + 3 / 10 = 1.3 and channel 3 reads 3.3.
    EXPECT_EQ(t.cell(4, 2), "1.3");
    EXPECT_EQ(t.cell(4, 3), "3.3");

    const QString pdf = r.folder.file("channels.pdf");
    r.ui().saveFiles = {pdf};
    p.Command4->click();
    // Skips the three "No Channels" titles from before, leaving what this export alone reported.
    ASSERT_EQ(r.titles().mid(3), QStringList{"File Created"});
    EXPECT_FALSE(run("pdfinfo", {pdf}).isEmpty());
    // The whole headers, the degree sign as it is, and the readings under them.
    const QString text = run("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    for (const QString& part : {QStringLiteral("Time and Date"), QString::fromUtf8("Frz °C"), QStringLiteral("Dock 3"),
                                PrintRun::dateText(3), QStringLiteral("1.3"), QStringLiteral("3.3")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // The same button that was refused earlier now sends one job, and that job carries the table
    // as well as the heading.
    p.Command2->click();
    ASSERT_EQ(r.program.printer.jobs.size(), 1u);
    EXPECT_EQ(r.program.printer.jobs[0].tables.size(), 1u);
}

// The power report's PDF in a larger font: a valid file whose text holds the table's headers
// whole and heading lines with Latin-1 letters and the degree sign as typed.
TEST(PrintWindow, PowerReportPdfHoldsItsWholeHeadersAndLatin1Headings) {
    // At every font size of the list: a header wider than its column goes onto two lines, never
    // cut; the text lies inside the margins (1 cm left and right) of the page the printer gives.
    for (int size = 0; size < 5; ++size) {
        SCOPED_TRACE(size);
        PrintRun r;
        r.powerRows(r.dbPath(), 3);
        // The second heading is stored before the window opens and the third is typed into its
        // box, so the PDF is checked for both ways a heading can arrive.
        r.folder.setInfo("1", 1, 39, QString::fromUtf8("Kühlhaus Süd, Zone 4 °C"));
        frmPrint& p = r.openPrint(r.power());
        pick(p.Combo3, size);
        ASSERT_EQ(p.document().tables.at(0).font.size, 6 + size);
        QTest::keyClicks(p.Text4[2], QString::fromUtf8("Außenlager -18 °C"));
        const QString pdf = r.folder.file("power.pdf");
        r.ui().saveFiles = {pdf};
        p.Command4->click();
        ASSERT_EQ(r.titles(), QStringList{"File Created"});
        const QString info = run("pdfinfo", {pdf});
        // The word boundary keeps a count such as 10 or 12 from passing as 1.
        EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\\b"))) << info.toStdString();
        const QRegularExpressionMatch page = QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(info);
        ASSERT_TRUE(page.hasMatch()) << info.toStdString();
        // pdfinfo gives sizes in points, so the paper is asked for in points too. The tolerance of
        // 1 covers rounding to whole points.
        const QSizeF paper = r.program.printer.paper().fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(page.captured(1).toDouble(), paper.width(), 1);
        EXPECT_NEAR(page.captured(2).toDouble(), paper.height(), 1);
        const QString text = run("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        // Turns line breaks into single blanks, so a header that was broken onto two lines can
        // still be found as one phrase.
        QString words = text.simplified();
        for (const char* part : {"15 Minute Date/Time Finish", "Watts Used", "Kühlhaus Süd, Zone 4 °C", "Außenlager -18 °C",
                                 "Power Used Data Logged From"})
            EXPECT_TRUE(words.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
        // This header may wrap, and the text of a neighbouring column can then come between its
        // two halves. They are therefore also accepted apart.
        EXPECT_TRUE(words.contains("15 Minute Length (Sec's)") ||
                    (words.contains("15 Minute Length") && words.contains("(Sec's)")))
            << text.toStdString();
        // Looks for the ellipsis character and for three dots, either of which would mean that a
        // text was shortened to fit its column.
        EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains("...")) << text.toStdString();
        // Every word inside the left and right margins.
        const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
        QRegularExpressionMatchIterator it =
            QRegularExpression("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"").globalMatch(boxes);
        int seen = 0;
        // Points in one centimetre, about 28.35. The checks below allow half a point beyond the 1
        // cm margins.
        const double cm = 72 / 2.54;
        for (; it.hasNext(); ++seen) {
            const QRegularExpressionMatch w = it.next();
            EXPECT_GE(w.captured(1).toDouble(), cm - 0.5);
            EXPECT_LE(w.captured(2).toDouble(), paper.width() - cm + 0.5);
        }
        // Without a minimum, a pattern that matched nothing would skip the loop and let the margin
        // checks pass on no words at all.
        EXPECT_GT(seen, 20);
    }
}

// A PDF file that cannot be written, by either writer, is reported and never called created.
TEST(PrintWindow, CreatePdfThatWritesNoFileSaysSo) {
    struct Case {
        const char* what;
        const char* heading;  // outside Latin-1: the toolkit's writer
    };
    // The first heading decides which writer runs. The Greek letter U+03A9 lies outside Latin-1,
    // so the second case takes the other path to the same failure.
    for (const Case& c : {Case{"report writer", "Cold Co"}, Case{"toolkit writer", "Cold Co \u03a9"}}) {
        SCOPED_TRACE(c.what);
        PrintRun r;
        r.historyRows(r.dbPath(), 3, 1);
        r.choose({1});
        r.folder.setInfo("1", 0, 39, QString::fromUtf8(c.heading));
        frmPrint& p = r.openPrint(r.history());
        // The folder in this path does not exist, so neither writer can open the file.
        const QString pdf = r.folder.file("no-such-folder/report.pdf");
        r.ui().saveFiles = {pdf};
        p.Command4->click();
        // Exactly one box means the error is not followed by "File Created". The window then stays
        // open, so the user can choose another file.
        ASSERT_EQ(r.ui().boxes.size(), 1u);
        EXPECT_TRUE(r.ui().boxes[0].text().startsWith("Unexpected Error: ")) << r.ui().boxes[0].text().toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(r.print(), &p);
    }
}

TEST(PrintWindow, HeadingKeystrokesAreStoredAndRebuildTheReport) {
    PrintRun r;
    r.historyRows(r.dbPath(), 2, 1);
    r.choose({1});
    r.folder.setInfo("1", 0, 39, "Cold Co");
    frmPrint& p = r.openPrint(r.history());
    EXPECT_EQ(p.Text4[0]->text(), "Cold Co");
    // No Enter or change of focus follows the typing: the stored value and the report have to be
    // up to date from the keystrokes alone.
    QTest::keyClicks(p.Text4[2], "Room 4");
    EXPECT_EQ(r.folder.info("1", 2, 39).toString(), "Room 4");
    // The empty second heading takes no line, so the third follows the first directly. The blank
    // line after it ends the headings.
    EXPECT_EQ(documentLines(p.document()).mid(0, 3), (QStringList{"Cold Co", "Room 4", ""}));
    p.Text4[0]->selectAll();
    QTest::keyClick(p.Text4[0], Qt::Key_Backspace);
    EXPECT_EQ(r.folder.info("1", 0, 39).toString(), "");
    // Only the first heading has a fallback. When it is cleared, the empty text is stored as typed
    // but the report shows the built-in name.
    EXPECT_EQ(documentLines(p.document()).first(), "Orbel Instruments Pty. Ltd.");
}

TEST(PrintWindow, FromAfterToInTheListsPrintsTheSameRowsInTableOrder) {
    PrintRun r;
    r.historyRows(r.dbPath(), 6, 1);
    r.choose({1});
    frmPrint& p = r.openPrint(r.history());
    // To still stands at its default, the last record, so this first makes the range 5 to 5. The
    // second pick then puts To before From.
    pick(p.Combo1, 5);
    pick(p.Combo2, 1);
    // The positions are put in ascending order, 1 and 5, and both ends count, which gives 5 rows.
    // The title is built from the texts as picked and keeps 5 before 1.
    EXPECT_EQ(p.from_position, 1);
    EXPECT_EQ(p.to_position, 5);
    const platform::PrintTable& t = p.document().tables[0];
    ASSERT_EQ(t.rowCount(), 5);
    EXPECT_EQ(t.cell(1, 1), PrintRun::dateText(1));
    EXPECT_TRUE(documentLines(p.document()).contains("History Temperatures/Pressures Data Logged From  " +
                                                     PrintRun::dateText(5) + "  To  " + PrintRun::dateText(1)));
}

TEST(PrintWindow, PrintGoesToThePrinterOrSaysPrinterFail) {
    PrintRun r;
    // No channels are chosen in this test: the power report has fixed columns and must print
    // without them.
    r.powerRows(r.dbPath(), 3);
    frmPrint& p = r.openPrint(r.power());
    EXPECT_TRUE(p.power_report);
    ASSERT_EQ(p.document().tables.size(), 1u);
    // Row 3 is record 2, whose watts are 100 + 2.
    EXPECT_EQ(p.document().tables[0].cell(3, 3), "102");
    p.Command2->click();
    ASSERT_EQ(r.program.printer.jobs.size(), 1u);
    EXPECT_EQ(r.program.printer.jobs[0].tables[0].rowCount(), 3);
    // Set after a job has gone through, so the same open window meets the missing printer. It
    // reports the failure and stays open for another try.
    r.program.printer.noPrinter = true;
    p.Command2->click();
    EXPECT_EQ(r.titles(), QStringList{"Printer Fail"});
    EXPECT_TRUE(r.print());
}

TEST(PrintWindow, LoadFailureDisablesTheDataHalfButThePictureStillSaves) {
    PrintRun r;
    r.historyRows(r.dbPath(), 2, 1);
    // This row has no Date. It must be in the table before the print window opens, because the
    // error is found during its load.
    platform::Database::Open(r.dbPath())->exec("INSERT INTO History(\"Xposition\") VALUES(9)");
    r.choose({1});
    frmPrint& p = r.openPrint(r.history());
    ASSERT_EQ(r.titles(), QStringList{"Data Base Invalid"});
    EXPECT_EQ(r.ui().boxes[0].lines,
              (QStringList{"There was an error in this Frostrels data base,", "Verify the data base to correct any errors.",
                           "Printing data only will not be available."}));
    // The button and both range lists go together, as there is no valid range to choose from. The
    // picture frame does not depend on them and stays enabled.
    EXPECT_FALSE(p.Command2->isEnabled());
    EXPECT_FALSE(p.Combo1->isEnabled());
    EXPECT_FALSE(p.Combo2->isEnabled());
    EXPECT_TRUE(p.fraGraph->isEnabled());
    // Nor does Create PDF or Print Data again report the data: no file is asked for, nothing said.
    p.Command4->click();
    r.history().printgraph->click();
    EXPECT_EQ(r.titles(), QStringList{"Data Base Invalid"});
    EXPECT_TRUE(r.ui().dialogs.empty());
    // Choosing the file target changes the button's caption along with what it does.
    p.optPL[1]->click();
    EXPECT_EQ(p.cmdPrint->text(), "&Save");
    const QString bmp = r.folder.file("chart.bmp");
    r.ui().saveFiles = {bmp};
    p.cmdPrint->click();
    // The window closes itself after the picture is saved, so p must not be used from here on.
    EXPECT_FALSE(r.print());
    EXPECT_FALSE(QImage(bmp).isNull());
}

TEST(PrintWindow, PictureHalfSavesCopiesAndPrintsThenCloses) {
    struct Case {
        int format;
        const char* ext;
        const char* filter;
    };
    // Formats 1 and 2 both save as SVG, so they share filter and extension. The file's content is
    // checked as well, since a right name alone would not prove the format.
    for (const Case c : {Case{0, ".BMP", "BMP Files (*.BMP)|*.BMP"}, Case{1, ".SVG", "SVG Files (*.SVG)|*.SVG"},
                         Case{2, ".SVG", "SVG Files (*.SVG)|*.SVG"}}) {
        PrintRun r;
        r.historyRows(r.dbPath(), 3, 1);
        r.choose({1});
        frmPrint& p = r.openPrint(r.history());
        p.optPF[c.format]->click();
        p.optPL[1]->click();
        const QString file = r.folder.file(QStringLiteral("chart") + c.ext);
        r.ui().saveFiles = {file};
        p.cmdPrint->click();
        // The record belongs to the program's user interface, so it can still be read although the
        // print window has closed by now.
        const platform::FileDialog& d = r.ui().dialogs.back();
        EXPECT_EQ(d.title, "Save Current Graph Image");
        EXPECT_EQ(d.filter, c.filter);
        EXPECT_EQ(d.fileName, QStringLiteral("*") + c.ext);
        EXPECT_EQ(d.defaultExt, c.ext);
        EXPECT_FALSE(r.print());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.ext;
        if (c.format == 0)
            EXPECT_FALSE(QImage(file).isNull());
        else
            EXPECT_TRUE(f.readAll().contains("<svg"));
    }
    {
        // A cancelled save closes the window too, but must leave no picture file in the folder.
        PrintRun r;
        r.historyRows(r.dbPath(), 3, 1);
        frmPrint& p = r.openPrint(r.history());
        p.optPL[1]->click();
        r.ui().saveFiles = {""};
        p.cmdPrint->click();
        EXPECT_FALSE(r.print());
        EXPECT_TRUE(QDir(r.folder.path()).entryList({"*.BMP", "*.bmp"}).isEmpty());
    }
    {
        // For format 1 the clipboard gets the SVG data and also an ordinary image, so a program
        // that cannot read SVG can still paste.
        PrintRun r;
        r.historyRows(r.dbPath(), 3, 1);
        frmPrint& p = r.openPrint(r.history());
        p.optPF[1]->click();
        p.optPL[0]->click();
        EXPECT_EQ(p.cmdPrint->text(), "&Copy");
        p.cmdPrint->click();
        const QMimeData* m = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->hasImage());
        EXPECT_TRUE(m->data("image/svg+xml").contains("<svg"));
        EXPECT_FALSE(r.print());
    }
    {
        // With neither copy nor save chosen the default target is the printer, and the chart
        // arrives there as one picture in one job.
        PrintRun r;
        r.historyRows(r.dbPath(), 3, 1);
        frmPrint& p = r.openPrint(r.history());
        p.optSM[1]->click();
        p.cmdPrint->click();
        ASSERT_EQ(r.program.printer.jobs.size(), 1u);
        ASSERT_EQ(r.program.printer.jobs[0].pictures.size(), 1u);
        EXPECT_FALSE(r.program.printer.jobs[0].pictures[0].image.isNull());
        EXPECT_FALSE(r.print());
    }
}

TEST(PrintWindow, ACallerThatClosesLeavesThePictureHalfDisabled) {
    PrintRun r;
    r.historyRows(r.dbPath(), 3, 1);
    r.choose({1});
    frmPrint& p = r.openPrint(r.history());
    // After this the log window can no longer be found among the forms, but its object is only
    // deleted later. The checks that follow cover both moments.
    r.frame().mnuhistoryoff->trigger();
    ASSERT_FALSE(r.forms().find<frmhistory>());
    ASSERT_EQ(r.print(), &p);
    // Before the closed window is gone the action finds no chart, does nothing and stops.
    p.cmdPrint->click();
    // A finished picture action would have closed the window, so its still being open shows that
    // nothing was done.
    EXPECT_EQ(r.print(), &p);
    EXPECT_FALSE(p.fraGraph->isEnabled());
    // Carries out the pending deletion. The picture half has to stay disabled afterwards, and no
    // job may have been sent.
    testing_support::flushDeletes();
    EXPECT_FALSE(p.fraGraph->isEnabled());
    EXPECT_EQ(r.program.printer.jobs.size(), 0u);
    // The data half goes on.
    QTest::keyClicks(p.Text4[1], "x");
    EXPECT_EQ(documentLines(p.document())[1], "x");
}

TEST(PrintWindow, PreviewAndPdfAreOnThePrintersPaper) {
    PrintRun r;
    r.historyRows(r.dbPath(), 4, 2);
    r.choose({2});
    // Set before the window opens, so that the preview is built on this paper from the start.
    r.program.printer.page = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12));
    frmPrint& p = r.openPrint(r.history());
    EXPECT_EQ(p.Preview->pageSize(), QSize(816, 1056));  // 8.5 x 11 inches at 96 to the inch
    const QString pdf = r.folder.file("letter.pdf");
    r.ui().saveFiles = {pdf};
    p.Command4->click();
    ASSERT_EQ(r.titles(), QStringList{"File Created"});
    // The same Letter sheet in points: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains("612 x 792")) << run("pdfinfo", {pdf}).toStdString();
}
