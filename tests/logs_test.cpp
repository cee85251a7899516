// The data log window over real unit databases: loading and its failures, the chart rebuild,
// the scroll bar, the channel picker, and zoom and read-out over a geometry of the test's own.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "logs/frmhistory.h"
#include "logs/selectchannels.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Chart.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "tests/support/ChartDriver.h"
#include "tests/support/Harness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using platform::Database;
using testing_support::Program;
using testing_support::ProgramFolder;
using State = selectchannels::ChannelState;

namespace {

// The trailing space is part of the text: tests compare it with label 5 and with info row 35
// exactly, so trimming it here would break them.
const QString kNoChannel = QStringLiteral("No Channel Selected ");
// Compared as a whole list with the lines of the message box, so the order and the split into two
// entries both count.
const QStringList kInvalidLines = {"There was an error in this Frostrels data base,",
                                   "Verify the data base to correct any errors."};

// One History row: date text, minutes, and readings by channel.
struct Rec {
    // Day first: "05/01/2026 08:00:00" must come out as 5 January 2026, which the chart rebuild
    // test checks through the chart's time base.
    QString date;
    QVariant minutes;
    // Pairs of channel number and reading. A channel not listed here is left out of the INSERT
    // altogether, which differs from binding -1000 or a null for it.
    std::vector<std::pair<int, QVariant>> values;
};

// The set-up shared by the tests: a program folder holding unit 1 and the program running on it.
// Every DataLog has its own folder and its own program, so table-driven tests build a new one for
// each case to keep stored cells from leaking between cases.
struct DataLog {
    // The unit is added before frmSplash is loaded, so it is already in the folder when the first
    // form runs.
    DataLog() : program(folder.path()) {
        folder.addUnit("1", "Demo Unit");
        program.forms->Load<frmSplash>();
    }
    Forms& forms() { return *program.forms; }
    // Dereferences the found form without a check, so it fits only forms known to be loaded;
    // history() and picker() return pointers because tests also ask whether those windows are
    // gone.
    ccForm1& sel() { return *forms().find<ccForm1>(); }
    MDIForm1& frame() { return *forms().find<MDIForm1>(); }
    frmhistory* history() { return forms().find<frmhistory>(); }
    selectchannels* picker() { return forms().find<selectchannels>(); }
    QString dbPath() { return folder.file("t-1.mdb"); }
    platform::RecordingUi& ui() { return program.ui; }

    // Columns, question marks and bound values grow in step. A row with {5, 1.5} becomes INSERT
    // INTO History("Date","Xposition","Ch 5") VALUES(?,?,?). The quotes are needed because the
    // channel columns have a space in their names.
    void addRows(const std::vector<Rec>& rows) {
        auto db = Database::Open(dbPath());
        for (const Rec& r : rows) {
            QStringList cols{"\"Date\"", "\"Xposition\""};
            QStringList marks{"?", "?"};
            QVariantList binds{r.date, r.minutes};
            for (const auto& [ch, v] : r.values) {
                cols << QStringLiteral("\"Ch %1\"").arg(ch);
                marks << "?";
                binds << v;
            }
            db->exec("INSERT INTO History(" + cols.join(',') + ") VALUES(" + marks.join(',') + ")", binds);
        }
    }
    // Slots 0.. hold the channels; the rest are cleared.
    void choose(const std::vector<int>& channels, int pointer) {
        // Column 8 of info rows 0 to 19 holds the channel of each slot, with 0 for an empty one.
        // All twenty are written, so choose({5}, 9) leaves 5 in slot 0 and zeros in the other
        // nineteen.
        for (int s = 0; s < 20; ++s) folder.setInfo("1", s, 8, s < int(channels.size()) ? channels[size_t(s)] : 0);
        // Row 34 holds the pointer channel. It is independent of the slots, so a test may point at
        // a channel that no slot holds, or pass 0 for no pointer.
        folder.setInfo("1", 34, 8, pointer);
    }
    QVariant info(int row, int column) { return folder.info("1", row, column); }
    // A caption as the shown database holds it (descriptions unless the mode cell says labels).
    QString description(int channel) {
        auto db = Database::Open(dbPath());
        // Channels are found by position and not by a key: channel 1 is the first setpoints row,
        // hence the offset of channel - 1.
        return db->select("SELECT channel_description FROM setpoints ORDER BY rowid LIMIT 1 OFFSET ?", {channel - 1})
            .value(0)
            .value(0)
            .toString();
    }
    // The toolbar button, as the operator opens the window.
    void view() {
        // The button is looked up by object name. If no action carries it, nothing is triggered
        // and open() then throws.
        for (QAction* a : frame().Toolbar1->actions())
            if (a->objectName() == QLatin1String("tlbhistoryon")) a->trigger();
    }
    // Throws when the window is missing, since a reference made from a null pointer would crash
    // the whole run; GoogleTest turns the exception into a failure of this one test.
    frmhistory& open() {
        view();
        frmhistory* w = history();
        if (!w) throw std::runtime_error("the data log window did not open");
        return *w;
    }
    // Needs the data log window to be open already, and relies on the click having loaded the
    // picker by the time it returns.
    selectchannels& openPicker() {
        history()->chanselect->click();
        return *picker();
    }
    // The state the selection form must be in once the data log has gone: enabled again, visible
    // and maximized in the main window.
    bool selectionBack() {
        return sel().formEnabled() && sel().subWindow()->isVisible() && sel().subWindow()->isMaximized();
    }
    // Declared before program because members are constructed in this order and Program takes the
    // folder's path.
    ProgramFolder folder;
    Program program;
};


}  // namespace

// ---- loading ----

TEST(DataLogWindow, FreshDatabaseGainsOneBlankRowAndShowsItsControls) {
    DataLog run;
    // Loading writes to the database: the empty History table gains a record, which is why the
    // label below counts one point although there is no date to show.
    frmhistory& w = run.open();
    EXPECT_TRUE(run.ui().boxes.empty()) << run.ui().titles().join(',').toStdString();
    EXPECT_EQ(Database::Open(run.dbPath())->select("SELECT count(*) FROM History").value(0).value(0).toInt(), 1);
    EXPECT_EQ(w.windowTitle(), "History");
    EXPECT_EQ(w.Chart->label(2).text, "Number of Data Points = 1\r\nFrom No Data\r\nTo ");
    EXPECT_TRUE(w.Chart->label(2).visible);  // the count and "No Data" are shown, as written
    // With nothing drawn neither value axis makes up a scale.
    EXPECT_FALSE(w.Chart->group(1).scaleShown);
    EXPECT_FALSE(w.Chart->group(2).scaleShown);
    EXPECT_FALSE(w.Text3->isVisibleTo(&w));  // Sort Data's hidden box
    EXPECT_EQ(w.Chart->label(4).text, "Frostrel ID = 1");
    EXPECT_EQ(w.Chart->label(5).text, kNoChannel);
    EXPECT_EQ(w.Chart->label(1).text, " ");
    // Without a dated record there is no time base, so the tick texts along the time axis have to
    // stay blank.
    EXPECT_FALSE(w.Chart->timeBase().isValid());
    for (const auto& [x, text] : w.Chart->xTicks()) EXPECT_EQ(text.trimmed(), QString()) << x;  // no made-up dates
    EXPECT_EQ(w.Text1->text(), "Data Base Loaded = Frostrel ID 1 (Current)");
    EXPECT_EQ(w.Text10[0]->text(), "1");
    EXPECT_EQ(w.shown_database, run.dbPath());
    // All four boxes ticked; the value marker starts hidden nevertheless.
    for (QCheckBox* b : {w.Check1, w.Check3, w.Check2[0], w.Check2[1]}) EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(w.Chart->legendVisible());
    EXPECT_TRUE(w.Chart->marker("X").visible);
    EXPECT_FALSE(w.Chart->marker("Y").visible);
    EXPECT_EQ(w.Chart->group(1).styles[0].symbol, 2);
    // With no channel chosen the left group still holds one field named "1"; the pressure-only
    // cases of the rebuild test expect the same entry.
    EXPECT_EQ(w.Chart->group(1).fields, QStringList{"1"});
    // The load must have left batch mode by the time it returns; the failed loads below are held
    // to the same rule.
    EXPECT_FALSE(w.Chart->isBatched());
    EXPECT_FALSE(w.upload->isEnabled());
    EXPECT_FALSE(w.uploadnew->isEnabled());
    EXPECT_EQ(w.Label4->text(), "No Point Selected");
    EXPECT_TRUE(run.frame().history_open);
    EXPECT_TRUE(run.frame().mnuhistoryon->isChecked());

    // In Qt captions a single & marks the shortcut letter and && shows one ampersand, so the raw
    // strings are compared with both forms kept.
    struct Text {
        QAbstractButton* control;
        const char* caption;
        const char* tip;
    };
    const Text texts[] = {
        {w.chanselect, "&Select Channels to Display", ""},
        {w.Check2[0], "Date && Time Marker", "Turn the  X marker on and off"},
        {w.cmdResetZoom, "Reset &Zoom", "Reset the zoom level to all data points shown"},
        {w.upload, "Reload Data from Frostrel", "Reloads all data logged from the Frostrel's memory deleting records not used"},
        {w.Command4, "Open a Saved Data Base", "Click this button to select a previously saved data base to display/print"},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(t.control->text(), QString::fromUtf8(t.caption));
        EXPECT_EQ(t.control->toolTip(), QString::fromUtf8(t.tip));
    }

    // The blank record does not count as printable data: printing stops at one message box, the
    // first of this run.
    w.printgraph->click();
    ASSERT_EQ(run.ui().boxes.size(), 1u);
    EXPECT_EQ(run.ui().boxes[0].title, "No Data");
    EXPECT_EQ(run.ui().boxes[0].text(), "There is no data to print,\r\nThis opperation will cease.");
}

// Info row 31, column 8 stores the legend box. A value that counts as true is rewritten as 1 on
// loading, so 2 and "yes" both end as 1, while 0 stays 0. A null cell makes the whole data base
// invalid and is left as it was.
TEST(DataLogWindow, OptionCellsAtLoad) {
    struct Case {
        QVariant stored;
        bool invalid;
        QVariant after;
        bool ticked;
    };
    const Case cases[] = {
        {2, false, 1, true},
        {"yes", false, 1, true},
        {0, false, 0, false},
        {QString(""), true, QString(""), false},
        {QVariant(), true, QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        DataLog run;
        run.folder.setInfo("1", 31, 8, c.stored);
        run.view();
        if (!c.invalid) {
            EXPECT_EQ(run.info(31, 8), c.after);
            EXPECT_TRUE(run.ui().boxes.empty());
            EXPECT_EQ(run.history()->Check3->isChecked(), c.ticked);
            EXPECT_EQ(run.history()->Chart->legendVisible(), c.ticked);
            continue;
        }
        ASSERT_EQ(run.ui().boxes.size(), 1u);
        EXPECT_EQ(run.ui().boxes[0].title, "Data Base Invalid");
        EXPECT_EQ(run.ui().boxes[0].lines, kInvalidLines);
        EXPECT_FALSE(run.history()->Chart->isBatched());
        // A failed load closes the window one second later and not at once. The test clock is
        // moved by hand: the window must survive 999 ms and be gone at 1000.
        run.program.clock.advance(999);
        EXPECT_NE(run.history(), nullptr);
        run.program.clock.advance(1);
        EXPECT_EQ(run.history(), nullptr);
        EXPECT_FALSE(run.frame().history_open);
        EXPECT_TRUE(run.selectionBack());
    }
}

TEST(DataLogWindow, MissingDatabaseIsAskedForUntilTheUnitsFileIsChosen) {
    DataLog run;
    QDir(run.folder.path()).mkdir("saved");
    const QString moved = run.folder.file("saved/T-1.MDB");
    ASSERT_TRUE(QFile::rename(run.dbPath(), moved));
    // Two answers are queued. The first, fr.mdb, is not accepted, so the dialog is shown again;
    // the second is accepted although its name is in capitals, so the match with t-1.mdb ignores
    // case.
    run.ui().openFiles = {run.folder.file("fr.mdb"), moved};

    frmhistory& w = run.open();
    ASSERT_EQ(run.ui().dialogs.size(), 2u);
    const platform::FileDialog& d = run.ui().dialogs[0];
    EXPECT_EQ(d.title, "Unable to find the t-1.mdb file location");
    EXPECT_EQ(d.filter, "(*.mdb)|*.mdb");
    EXPECT_EQ(d.fileName, "t-1.mdb");
    EXPECT_EQ(d.folder, run.folder.path());
    EXPECT_TRUE(d.mustExist);
    // A wrong choice brings the dialog back without a message box.
    EXPECT_TRUE(run.ui().boxes.empty());
    EXPECT_EQ(w.shown_database, moved);
    // The blank record turns up in the file at its new place, which shows that the load went on
    // with the located file.
    EXPECT_EQ(Database::Open(moved)->select("SELECT count(*) FROM History").value(0).value(0).toInt(), 1);
    EXPECT_TRUE(run.frame().history_open);
    // While the data log is open the selection form stays disabled, the reverse of what
    // selectionBack() checks.
    EXPECT_FALSE(run.sel().formEnabled());
}

// Cancelling gives up the data log but not the program: no window remains, neither the on nor the
// off menu item is ticked, and the selection form returns. An unreadable file, tested next, ends
// the program instead.
TEST(DataLogWindow, CancelledLocateDialogLeavesNoWindowAndBringsTheSelectionBack) {
    DataLog run;
    ASSERT_TRUE(QFile::remove(run.dbPath()));
    run.ui().openFiles = {QString()};
    run.view();
    // Pending deletions are carried out first, so the null check below sees the final state.
    testing_support::flushDeletes();
    EXPECT_EQ(run.history(), nullptr);
    EXPECT_FALSE(run.frame().history_open);
    EXPECT_FALSE(run.frame().mnuhistoryon->isChecked());
    EXPECT_FALSE(run.frame().mnuhistoryoff->isChecked());
    EXPECT_TRUE(run.selectionBack());
    EXPECT_FALSE(run.ui().ended());
}

TEST(DataLogWindow, LocatedFileThatIsNoDatabaseEndsTheProgram) {
    DataLog run;
    ASSERT_TRUE(QFile::remove(run.dbPath()));
    QDir(run.folder.path()).mkdir("saved");
    // The name is the expected one, so the file gets past the locate dialog and fails only when it
    // is opened as a database.
    QFile bad(run.folder.file("saved/t-1.mdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database");
    bad.close();
    run.ui().openFiles = {bad.fileName()};
    run.view();
    ASSERT_EQ(run.ui().boxes.size(), 1u);
    EXPECT_EQ(run.ui().boxes[0].title, "No DataBase");
    EXPECT_EQ(run.ui().boxes[0].text(),
              "There must be a database for this Frostrel ID number,\r\npreferably in the same directory as the "
              "program.\r\nGo to the start up window and add a new Frostrel.\r\nThis program will end");
    EXPECT_TRUE(run.ui().ended());
}

// ---- chart rebuild ----

TEST(DataLogChart, RebuildFromTheStoredChoice) {
    const QString deg = QString(QChar(0xB0)) + "C   ";
    struct Case {
        const char* what;
        std::vector<int> chans;
        int pointer;
        QVariant row35;
        std::vector<Rec> rows;
        // Expected field names of the left and right groups, in slot order within each. With slots
        // 5, 210, 7 the left one gets Ch 5 and Ch 7 and the right one Ch 210.
        QStringList temp, press;
        // The series counts from 1 inside its group, not over the slots: pointer 7 sits in the
        // third slot but is series 2 of group 1. A pointer in no slot, or none at all, falls back
        // to group 1, series 1.
        int group, series;
        QString label1;
        // Extremes stored in info rows 37 and 38. Readings of -1000 and nulls are gaps and are
        // skipped: -18.5, -1000, -20 give -18.5 and -20 with a span of 1.5. When nothing but gaps
        // is left, both cells hold -1000 and the label says No Data.
        QVariant max, min;
        bool leftScale = true, rightScale = false;  // a value axis shows numbers only for values drawn
    };
    // Builds records 15 minutes apart from 08:00. The minute goes straight into the date text, so
    // at most four values fit before it would pass 59.
    auto recs = [](int channel, std::vector<QVariant> values) {
        std::vector<Rec> out;
        int m = 0;
        for (const QVariant& v : values) {
            // The extra reading on channel 5 gives the left axis something to draw even where the
            // pointer channel has gaps alone; that is why "temperature all gaps" still expects the
            // left scale to be shown.
            out.push_back({QStringLiteral("05/01/2026 08:%1:00").arg(m, 2, 10, QLatin1Char('0')), m, {{channel, v}, {5, 1.5}}});
            m += 15;
        }
        return out;
    };
    const Case cases[] = {
        {"slots 5, 210, 7 with pointer 7", {5, 210, 7}, 7, "Ch seven ", recs(7, {1.0, 2.0}), {"Ch 5", "Ch 7"}, {"Ch 210"}, 1, 2,
         "   Maximum  =  2  " + deg + "\r\n   Minimum   =  1  " + deg + "\r\n   Span           =   1.0  " + deg, 2.0, 1.0},
        {"pointer in no slot", {5}, 9, "Room nine ", recs(9, {-3.0, 4.5}), {"Ch 5"}, {}, 1, 1,
         "   Maximum  =  4.5  " + deg + "\r\n   Minimum   =  -3  " + deg + "\r\n   Span           =   7.5  " + deg, 4.5, -3.0},
        {"no pointer: minute values", {5}, 0, QString(""), recs(5, {1.0, 1.0, 1.0}), {"Ch 5"}, {}, 1, 1, " ", 30.0, 0.0},
        {"pressure only", {210, 211}, 210, "P ", recs(210, {400, 550}), {"1"}, {"Ch 210", "Ch 211"}, 2, 1,
         "   Maximum  =  550  KPA   \r\n   Minimum   =  400  KPA   \r\n   Span           =  150  KPA   ", 550.0, 400.0, false, true},
        {"gaps never count", {5, 6}, 6, "Six ", recs(6, {-18.5, -1000, -20.0}), {"Ch 5", "Ch 6"}, {}, 1, 2,
         "   Maximum  =  -18.5  " + deg + "\r\n   Minimum   =  -20  " + deg + "\r\n   Span           =   1.5  " + deg, -18.5, -20.0},
        {"temperature all gaps", {5}, 8, "Eight ", recs(8, {-1000, QVariant()}), {"Ch 5"}, {}, 1, 1,
         "   Maximum  =  No Data  " + deg + "\r\n   Minimum   =  No Data  " + deg + "\r\n   Span           =   0.0  " + deg, -1000.0, -1000.0},
        {"pressure all gaps", {212}, 212, "P12 ", recs(212, {-1000}), {"1"}, {"Ch 212"}, 2, 1,
         "   Maximum  =  No Data  KPA   \r\n   Minimum   =  No Data  KPA   \r\n   Span           =  0  KPA   ", -1000.0, -1000.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataLog run;
        run.addRows(c.rows);
        run.choose(c.chans, c.pointer);
        run.folder.setInfo("1", 35, 8, c.row35);
        frmhistory& w = run.open();
        EXPECT_TRUE(run.ui().boxes.empty()) << run.ui().titles().join(',').toStdString();
        EXPECT_EQ(w.Chart->group(1).fields, c.temp);
        EXPECT_EQ(w.Chart->group(2).fields, c.press);
        EXPECT_EQ(w.pointer_group, c.group);
        EXPECT_EQ(w.pointer_series, c.series);
        EXPECT_EQ(w.Chart->label(1).text, c.label1);
        EXPECT_EQ(w.Chart->group(1).scaleShown, c.leftScale);
        EXPECT_EQ(w.Chart->group(2).scaleShown, c.rightScale);
        // An empty caption cell is replaced by the no-channel text in three places: the chart
        // label, the window's own field and the stored cell.
        const QString caption = c.row35.toString().isEmpty() ? kNoChannel : c.row35.toString();
        EXPECT_EQ(w.Chart->label(5).text, caption);
        EXPECT_EQ(w.pointer_caption, caption);
        EXPECT_EQ(run.info(35, 8).toString(), caption);
        EXPECT_EQ(run.info(37, 8).toDouble(), c.max.toDouble());
        EXPECT_EQ(run.info(38, 8).toDouble(), c.min.toDouble());
        // The end of the log is the minute value of the last record: three records give 30, a
        // single one gives 0.
        EXPECT_EQ(w.full_end, (int(c.rows.size()) - 1) * 15);
        EXPECT_EQ(w.Chart->timeBase(), QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
        // Series labels are the captions of the shown database.
        for (int g = 1; g <= 2; ++g)
            for (int s = 0; s < w.Chart->group(g).labels.size(); ++s)
                EXPECT_EQ(w.Chart->group(g).labels[s], run.description(w.Chart->group(g).fields[s].mid(3).toInt()));
    }
}

TEST(DataLogChart, AGapBreaksTheLineAndTheDataPointsBoxSetsTheSymbols) {
    DataLog run;
    run.addRows({{"05/01/2026 08:00:00", 0, {{5, 1.0}}},
                 {"05/01/2026 08:15:00", 15, {{5, 2.0}}},
                 {"05/01/2026 08:30:00", 30, {{5, -1000}}},
                 {"05/01/2026 08:45:00", 45, {{5, 3.0}}},
                 {"05/01/2026 09:00:00", 60, {{5, 4.0}}}});
    run.choose({5}, 5);
    frmhistory& w = run.open();
    // The gap stays in the plotted data as -1000; it is the drawing that has to leave it out.
    EXPECT_EQ(w.Chart->group(1).y[0], (std::vector<double>{1, 2, -1000, 3, 4}));
    // Runs are pairs of first and last point, counted from 1 with both ends included. Point 3 is
    // the gap, so the line is drawn from 1 to 2 and again from 4 to 5.
    EXPECT_EQ(w.Chart->runs(1, 1), (std::vector<std::pair<int, int>>{{1, 2}, {4, 5}}));
    EXPECT_EQ(w.Chart->label(2).text, "Number of Data Points = 5\r\nFrom 05/01/2026 08:00:00\r\nTo 05/01/2026 09:00:00");
    const auto ticks = w.Chart->xTicks();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().second, "05 Jan 08:00");

    // Collects the symbol of each series style of a group, so that a whole group can be compared
    // at once.
    auto symbols = [&](int g) {
        std::vector<int> s;
        for (const auto& st : w.Chart->group(g).styles) s.push_back(st.symbol);
        return s;
    };
    // Symbols repeat after ten series: styles 0 and 10 match, as do 9 and 19, while 0 and 9
    // differ.
    EXPECT_EQ(symbols(1)[0], symbols(1)[10]);
    EXPECT_EQ(symbols(2)[9], symbols(2)[19]);
    EXPECT_NE(symbols(1)[0], symbols(1)[9]);
    // Unticking stores 0 in info row 30 and gives all twenty styles of both groups symbol 1.
    w.Check1->click();
    EXPECT_EQ(run.info(30, 8).toInt(), 0);
    EXPECT_EQ(symbols(1), std::vector<int>(20, 1));
    EXPECT_EQ(symbols(2), std::vector<int>(20, 1));
    // The value marker starts hidden although its box is ticked, so it takes two clicks to show
    // it: the first unticks the box and stores 0 in row 33, the second ticks it and turns the
    // marker on.
    w.Check2[1]->click();  // unticked now
    EXPECT_EQ(run.info(33, 8).toInt(), 0);
    w.Check2[1]->click();
    EXPECT_TRUE(w.Chart->marker("Y").visible);
}

// ---- scroll bar ----

TEST(DataLogWindow, ScrollSetUpOneSecondAfterLoading) {
    struct Case {
        int fullEnd;
        int maximum, largeChange;
    };
    // The maximum is the end of the log plus one, held at 32767; a negative end gets the same bar
    // as one that is too long. The page is about a tenth: ends 95 and 105 both give 10, which
    // agrees with 9.5 and 10.5 going to the even neighbour. For the very short log of 5 the page
    // equals the maximum, 6.
    const Case cases[] = {{40000, 32767, 3276}, {5, 6, 6}, {95, 96, 10}, {105, 106, 10}, {-5, 32767, 3276}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullEnd);
        DataLog run;
        // The dates are an hour apart in every case while the minutes vary, so full_end can only
        // have come from the Xposition column.
        run.addRows({{"05/01/2026 08:00:00", 0, {}}, {"05/01/2026 09:00:00", c.fullEnd, {}}});
        frmhistory& w = run.open();
        EXPECT_EQ(w.full_end, c.fullEnd);
        run.program.clock.advance(999);
        // Shows that the set-up is really delayed: just before the second is over, the bar still
        // has another maximum.
        EXPECT_NE(w.scrGraph->maximum(), c.maximum);
        run.program.clock.advance(1);
        EXPECT_EQ(w.scrGraph->minimum(), 0);
        EXPECT_EQ(w.scrGraph->maximum(), c.maximum);
        EXPECT_EQ(w.scrGraph->pageStep(), c.largeChange);
        EXPECT_EQ(w.scrGraph->singleStep(), 1);
        EXPECT_EQ(w.scrGraph->value(), 0);
        // The bar stays disabled after its set-up; it is a zoom that enables it.
        EXPECT_FALSE(w.scrGraph->isEnabled());
        EXPECT_EQ(w.view_end, c.fullEnd);
    }
}

TEST(DataLogWindow, ScrollingShowsTheWindowEndingAtTheValueAndResetZoomShowsAll) {
    DataLog run;
    run.addRows({{"05/01/2026 08:00:00", 0, {}}, {"05/01/2026 09:00:00", 4000, {}}});
    frmhistory& w = run.open();
    run.program.clock.advance(1000);
    // No zoom has been made here, so the bar is enabled by hand to imitate one.
    w.scrGraph->setEnabled(true);
    // The page is the width of the view and must be set before the value, because it is the change
    // of value that moves the chart. With page 100 and value 500 the view runs from 400 to 500.
    w.scrGraph->setPageStep(100);
    w.scrGraph->setValue(500);
    EXPECT_EQ(w.view_start, 400);
    EXPECT_EQ(w.view_end, 500);
    EXPECT_EQ(w.Chart->xMin(), 400);
    EXPECT_EQ(w.Chart->xMax(), 500);
    w.cmdResetZoom->click();
    EXPECT_EQ(w.Chart->xMin(), 0);
    EXPECT_EQ(w.Chart->xMax(), 4000);
    EXPECT_EQ(w.view_start, 0);
    EXPECT_EQ(w.view_end, 4000);
    EXPECT_FALSE(w.scrGraph->isEnabled());
}

// ---- handlers without an error handler of their own ----

TEST(DataLogWindow, DatabaseFailuresInHandlersAreReportedAndTheWindowStays) {
    DataLog run;
    frmhistory& w = run.open();
    // The table is dropped behind the open window, so storing the tick of Check1 fails. The error
    // must end in a message box and leave the same window object in place.
    Database::Open(run.dbPath())->exec("DROP TABLE info");
    w.Check1->click();
    ASSERT_EQ(run.ui().boxes.size(), 1u);
    EXPECT_EQ(run.ui().boxes[0].title, platform::kProgramTitle);
    EXPECT_TRUE(run.ui().boxes[0].text().startsWith("Unexpected Error: ")) << run.ui().boxes[0].text().toStdString();
    EXPECT_EQ(run.history(), &w);
}

// ---- channel picker ----

TEST(ChannelPicker, FreshDatabaseGetsItsDefaultsAndShowsDescriptions) {
    DataLog run;
    run.open();
    // The picker's mode cell, row 6 column 40, is still null after the data log has loaded;
    // opening the picker is what fills it in.
    ASSERT_TRUE(run.info(6, 40).isNull());
    selectchannels& p = run.openPicker();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.windowTitle(), "Select Channels for Data Log (history) Graph Display");
    EXPECT_EQ(run.info(36, 8).toInt(), 1);  // the descriptions mode the load switched to
    EXPECT_EQ(run.info(6, 40).toInt(), 1);
    EXPECT_EQ(p.caption_mode, 1);
    // There is one button for each channel, and the index is the channel number, from 1 to 215.
    EXPECT_EQ(p.Command1.count(), 215);
    EXPECT_EQ(p.SSTab2->count(), 6);
    EXPECT_EQ(p.SSTab2->tabText(5), "201-215");
    EXPECT_EQ(p.Command1[7]->text(), run.description(7));
    // ASSERT stops at the first wrong channel, which keeps a general fault from printing 215
    // failures.
    for (int n = 1; n <= 215; ++n) ASSERT_EQ(p.state(n), State::Off);
    EXPECT_TRUE(run.ui().boxes.empty());
}

TEST(ChannelPicker, ChoosingPointingAndClearing) {
    DataLog run;
    // Channel 7 is put in slots 0 and 3 on purpose, to see how a duplicate is removed.
    run.choose({7, 0, 0, 7}, 0);
    run.open();
    selectchannels& p = run.openPicker();
    EXPECT_EQ(p.state(7), State::Chosen);

    // One click clears both slots that hold the channel.
    p.Command1[7]->click();
    EXPECT_EQ(p.state(7), State::Off);
    EXPECT_EQ(run.info(0, 8).toInt(), 0);
    EXPECT_EQ(run.info(3, 8).toInt(), 0);
    // Clearing a channel by its button also overwrites the slot's caption in column 9 with "0".
    EXPECT_EQ(run.info(3, 9).toString(), "0");

    // Clicked in order, the channels fill the free slots from the lowest up, so slot s ends with
    // channel s + 1 and the 21st click finds no room.
    for (int n = 1; n <= 20; ++n) p.Command1[n]->click();
    EXPECT_EQ(run.info(19, 8).toInt(), 20);
    EXPECT_EQ(run.info(19, 9).toString(), p.caption(20));
    p.Command1[21]->click();
    ASSERT_EQ(run.ui().boxes.size(), 1u);
    EXPECT_EQ(run.ui().boxes[0].title, "Channel Display Full");
    EXPECT_EQ(run.ui().boxes[0].text(),
              "There is already 20 channels (maximum) selected,\r\nDe select at least 1 channel by clicking on the "
              "channel number.\r\nThen select the new channel number to display.");
    EXPECT_EQ(p.state(21), State::Off);
    for (int s = 0; s < 20; ++s) EXPECT_EQ(run.info(s, 8).toInt(), s + 1);

    // Pointer: refused on a channel that is not chosen, then taken from a chosen one.
    p.selectpointer->click();
    EXPECT_TRUE(p.pointerPending());
    // Counted after the pointer choice has begun, so the five clicks that follow account for
    // exactly five beeps and, with the earlier full message, six boxes.
    const int beeps = run.ui().beeps;
    // While a pointer choice is pending, an unchosen channel, the pointer button itself, De Select
    // ALL and both update buttons are all refused with the same message.
    p.Command1[30]->click();
    p.selectpointer->click();
    p.Command2->click();
    p.selectdone->click();
    p.Command3->click();
    EXPECT_EQ(run.ui().beeps, beeps + 5);
    ASSERT_EQ(run.ui().boxes.size(), 6u);
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(run.ui().boxes[i].title, "Select Pointer Channel");
        EXPECT_EQ(run.ui().boxes[i].text(), "You must select one channel,\r\nthat is coloured with a green background.");
    }
    // The refused clicks had no effect: Command3 did not close the picker and Command2 did not
    // empty slot 0.
    EXPECT_EQ(run.picker(), &p);
    EXPECT_EQ(run.info(0, 8).toInt(), 1);
    p.Command1[3]->click();
    EXPECT_FALSE(p.pointerPending());
    EXPECT_EQ(p.state(3), State::Pointer);
    EXPECT_EQ(run.info(34, 8).toInt(), 3);
    // The pointer caption is stored with a space added at the end, unlike the slot captions in
    // column 9.
    EXPECT_EQ(run.info(35, 8).toString(), p.caption(3) + " ");
    p.selectpointer->click();
    p.Command1[4]->click();
    // There is one pointer at a time: taking channel 4 turns channel 3 back into an ordinary
    // chosen channel, which keeps its slot.
    EXPECT_EQ(p.state(3), State::Chosen);
    EXPECT_EQ(p.state(4), State::Pointer);

    // Clicking the pointer outside a pointer choice de-selects it.
    p.Command1[4]->click();
    EXPECT_EQ(p.state(4), State::Off);
    EXPECT_EQ(run.info(34, 8).toInt(), 0);
    EXPECT_EQ(run.info(35, 8).toString(), kNoChannel);
    EXPECT_EQ(run.info(3, 8).toInt(), 0);

    // De Select ALL keeps the slot captions.
    p.Command1[25]->click();
    EXPECT_EQ(run.info(3, 8).toInt(), 25);
    p.Command2->click();
    for (int s = 0; s < 20; ++s) EXPECT_EQ(run.info(s, 8).toInt(), 0);
    // Unlike a click on a single channel, which writes "0" over the caption, De Select ALL clears
    // the channel numbers and leaves column 9 alone.
    EXPECT_EQ(run.info(3, 9).toString(), p.caption(25));
    EXPECT_EQ(run.info(0, 9).toString(), p.caption(1));
    EXPECT_EQ(p.state(25), State::Off);
    EXPECT_EQ(p.state(1), State::Off);
    EXPECT_EQ(run.info(35, 8).toString(), kNoChannel);
}

TEST(ChannelPicker, CaptionModeRewritesTheSlotsButNotThePointerCaption) {
    DataLog run;
    run.choose({9, 210}, 9);
    run.folder.setInfo("1", 35, 8, "Old caption ");
    run.open();
    selectchannels& p = run.openPicker();
    EXPECT_EQ(p.state(9), State::Pointer);
    // Switches from descriptions to labels. The mode is kept in two cells, row 36 column 8 and row
    // 6 column 40, and both have to change together.
    p.Cmdselchan->click();
    EXPECT_EQ(p.caption_mode, 0);
    EXPECT_EQ(run.info(36, 8).toInt(), 0);
    EXPECT_EQ(run.info(6, 40).toInt(), 0);
    // The counterpart of DataLog::description(), reading the label column by the same row
    // position.
    auto label = [&](int ch) {
        return Database::Open(run.dbPath())
            ->select("SELECT channel_label FROM setpoints ORDER BY rowid LIMIT 1 OFFSET ?", {ch - 1})
            .value(0)
            .value(0)
            .toString();
    };
    EXPECT_EQ(p.Command1[9]->text(), label(9));
    EXPECT_EQ(run.info(0, 9).toString(), label(9));
    EXPECT_EQ(run.info(1, 9).toString(), label(210));
    // Changing the mode rewrites the captions of the slots but leaves the pointer's stale; the
    // update button below brings it into line.
    EXPECT_EQ(run.info(35, 8).toString(), "Old caption ");
    p.selectdone->click();
    EXPECT_EQ(run.info(35, 8).toString(), label(9) + " ");
    // The chart follows the mode stored in the shown database.
    EXPECT_EQ(run.history()->Chart->group(1).labels, QStringList{label(9)});
}

// The picker and the chart read the mode cell alike: labels only for a cell that is 0.
TEST(ChannelPicker, ReadsTheModeCellAsTheChartDoes) {
    const struct {
        QVariant cell;
        bool labels;
    } cases[] = {{0, true}, {1, false}, {2, false}, {0.4, false}, {"x", false}, {" ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toString().toStdString());
        DataLog run;
        run.choose({7}, 0);
        run.folder.setInfo("1", 6, 40, c.cell);
        frmhistory& w = run.open();
        selectchannels& p = run.openPicker();
        EXPECT_TRUE(run.ui().boxes.empty()) << run.ui().titles().join(',').toStdString();
        EXPECT_EQ(p.caption_mode, c.labels ? 0 : 1);
        // Chart label and button text are compared directly, so a disagreement between the two
        // readers shows up whatever caption each has picked.
        EXPECT_EQ(w.Chart->group(1).labels, QStringList{p.Command1[7]->text()});
        if (!c.labels) {
            EXPECT_EQ(p.Command1[7]->text(), run.description(7));
        }
    }
}

TEST(ChannelPicker, UpdateGraphKeepsItOpenUpdateAndCloseClosesIt) {
    DataLog run;
    frmhistory& w = run.open();
    selectchannels& p = run.openPicker();
    p.Command1[12]->click();
    p.selectdone->click();
    EXPECT_EQ(run.picker(), &p);
    // The flag tells the rebuild to spare the picker. It has to be down again afterwards, or a
    // later rebuild from elsewhere would leave the picker open.
    EXPECT_FALSE(p.keep_picker_open);
    EXPECT_EQ(w.Chart->group(1).fields, QStringList{"Ch 12"});
    EXPECT_FALSE(w.Chart->isBatched());
    p.Command1[202]->click();
    p.Command3->click();
    EXPECT_EQ(run.picker(), nullptr);
    EXPECT_EQ(w.Chart->group(2).fields, QStringList{"Ch 202"});

    // A rebuild that the picker did not start closes an open picker.
    selectchannels& again = run.openPicker();
    w.set_his_graph();
    // set_his_graph is called directly here, so the test ends the chart's batch mode itself.
    w.Chart->setBatched(false);
    EXPECT_EQ(run.picker(), nullptr);
    (void)again;
}

TEST(ChannelPicker, WithTheDataLogClosedNeitherUpdateRebuilds) {
    DataLog run;
    run.choose({5}, 5);
    run.open();
    selectchannels& p = run.openPicker();
    // Unloads the data log under the open picker and clears the frame's flag by hand, leaving a
    // picker with no chart to rebuild.
    run.forms().Unload<frmhistory>();
    run.frame().history_open = false;
    p.Command1[6]->click();
    p.selectdone->click();
    EXPECT_EQ(run.picker(), &p);
    p.Command3->click();
    EXPECT_EQ(run.picker(), nullptr);
    EXPECT_TRUE(run.ui().boxes.empty());
    // The pointer caption is still stored, with its added space, although no chart was there to be
    // updated.
    EXPECT_EQ(run.info(35, 8).toString(), run.description(5) + " ");
}

TEST(ChannelPicker, DatabaseFailuresOfItsButtonsAreReportedAndNothingCloses) {
    DataLog run;
    run.choose({5}, 5);
    frmhistory& w = run.open();
    selectchannels& p = run.openPicker();
    // Written after the picker has loaded, because a slot number above 215 would already make the
    // load itself invalid, as the next test shows.
    run.folder.setInfo("1", 1, 8, 300);  // a slot holding a channel without a row
    p.selectdone->click();
    ASSERT_EQ(run.ui().boxes.size(), 1u);
    EXPECT_TRUE(run.ui().boxes[0].text().startsWith("Unexpected Error: "));
    EXPECT_EQ(run.picker(), &p);
    EXPECT_EQ(run.history(), &w);
    // The flag must be lowered on the failing path as well, not just after a successful rebuild.
    EXPECT_FALSE(p.keep_picker_open);

    // The bad slot is repaired first, so the second error can come only from the deleted database
    // file.
    run.folder.setInfo("1", 1, 8, 0);
    ASSERT_TRUE(QFile::remove(run.dbPath()));
    p.selectdone->click();
    ASSERT_EQ(run.ui().boxes.size(), 2u);
    EXPECT_TRUE(run.ui().boxes[1].text().startsWith("Unexpected Error: "));
    EXPECT_EQ(run.history(), &w);
}

TEST(ChannelPicker, SlotWithoutAButtonMakesTheLoadInvalid) {
    DataLog run;
    run.open();
    // 216 is one past the last button. It is stored after the data log has opened, so it is the
    // picker's own load that meets it.
    run.folder.setInfo("1", 2, 8, 216);
    run.history()->chanselect->click();
    ASSERT_EQ(run.ui().boxes.size(), 1u);
    EXPECT_EQ(run.ui().boxes[0].title, "Data Base Invalid");
    // The error starts the timer on the selection form, and both the picker and the data log stay
    // until it fires after 1000 ms.
    EXPECT_TRUE(run.sel().dbase_error->Enabled());
    EXPECT_NE(run.picker(), nullptr);
    run.program.clock.advance(1000);
    EXPECT_EQ(run.picker(), nullptr);
    EXPECT_EQ(run.history(), nullptr);
    EXPECT_TRUE(run.selectionBack());
}

// ---- zoom and read-out ----

namespace {

// Records every 15 minutes from X = 0; the plot spans pixels 100-700 across (one pixel a
// minute) and 20-420 down (ten pixels a unit, 0 at the bottom).
struct FakeGeometry : platform::ChartGeometry {
    std::vector<double> x{0, 15, 30, 45, 60, 75, 90};
    // The first list is group 1, the second group 2. Minute 30 is a gap in group 1, and each group
    // has a reading of 0 to prove that zero is treated as a value.
    std::vector<double> y[2] = {{1, 2, -1000, 0, 5, 6, 7}, {400, 0, 410, 420, 430, 440, 450}};
    QDateTime base{QDate(2026, 1, 5), QTime(8, 0), Qt::UTC};
    // Coordinates are worked out even outside the plot, and just the region tells the difference:
    // pixel (160, 100) gives 60 and 32, pixel (50, 100) gives -50 and 32 but counts as outside.
    platform::ChartDataAt pixelToData(int, int px, int py) const override {
        const bool inside = px >= 100 && px <= 700 && py >= 20 && py <= 420;
        return {double(px - 100), (420 - py) / 10.0, inside ? platform::kRegionPlot : platform::kRegionOutside};
    }
    // Looks along the time axis and ignores height. Pixel 146 is minute 46, nearest to the record
    // at 45, which is returned as point 4 because points count from 1. On a tie the earlier record
    // wins, since the comparison is strict.
    std::optional<platform::ChartNearest> nearestPoint(int, int px, int) const override {
        size_t best = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (std::abs(x[i] - (px - 100)) < std::abs(x[best] - (px - 100))) best = i;
        return platform::ChartNearest{1, int(best) + 1, 0};
    }
    std::optional<double> xValue(int, int, int point) const override {
        if (point < 1 || size_t(point) > x.size()) return std::nullopt;
        return x[size_t(point - 1)];
    }
    std::optional<double> yValue(int group, int series, int point) const override {
        // Rejects other series and points out of range, but the group indexes the array unchecked
        // and must be 1 or 2. The point < 1 test comes before the cast, so a negative number is
        // never turned into a huge size_t.
        if (series != 1 || point < 1 || size_t(point) > x.size()) return std::nullopt;
        return y[group - 1][size_t(point - 1)];
    }
    QDateTime timeOf(double v) const override { return base.addSecs(qint64(v * 60)); }
    int plotTop() const override { return 20; }
};

// Opens a data log of seven records and swaps in the fake geometry, so that mouse positions turn
// into minutes by plain arithmetic whatever size the chart has on screen.
struct Zooming {
    Zooming() {
        std::vector<Rec> rows;
        // The date text wraps after 59 minutes while the stored minutes go on to 90. Read-out
        // times are unaffected, since they come from timeOf() of the fake geometry.
        for (int m = 0; m <= 90; m += 15) rows.push_back({QStringLiteral("05/01/2026 08:%1:00").arg(m % 60, 2, 10, QLatin1Char('0')), m, {}});
        run.addRows(rows);
        w = &run.open();
        w->zoom.geometry = &geometry;
        run.program.clock.advance(1000);  // the scroll bar's set-up
    }
    QWidget* viewport() { return w->Chart; }
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int px, int py = 200,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(px, py), viewport()->mapToGlobal(QPointF(px, py)), button, held, mods);
        QApplication::sendEvent(viewport(), &e);
    }
    void press(int px, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier, int py = 200) {
        send(QEvent::MouseButtonPress, b, b, px, py, m);
    }
    // Qt reports the buttons still held after a release, which is why none is passed for them.
    void release(int px, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonRelease, b, Qt::NoButton, px); }
    // Keys go to the window and mouse events to the chart, since the window keeps the key state
    // that a later press on the chart consults.
    void key(Qt::Key k, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(w, &e);
    }
    void hover(int px, int py = 200) { send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, px, py); }
    DataLog run;
    FakeGeometry geometry;
    frmhistory* w;
};

}  // namespace

TEST(ChartZoom, PressMoveReleaseSequences) {
    struct Step {
        char kind;  // p press, r release, m drag, R right press
        int px;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool zoomed;
        int lo, hi;
        // Expected value of the window's key_shift: 1 with Shift down, 3 with Shift and Ctrl.
        // Shift alone blocks zooming, Shift with Ctrl does not.
        int keyShift = 0;
    };
    const Case cases[] = {
        {"same point", {{'p', 130}, {'r', 131}}, false, 0, 0},
        {"left to right", {{'p', 130}, {'m', 160}, {'r', 190}}, true, 30, 90},
        {"right to left", {{'p', 190}, {'m', 160}, {'r', 130}}, true, 30, 90},
        {"from the first record", {{'p', 100}, {'r', 146}}, true, 0, 45},
        {"shift held", {{'p', 130, Qt::ShiftModifier}, {'r', 190}}, false, 0, 0},
        {"shift with ctrl", {{'p', 130, Qt::ShiftModifier | Qt::ControlModifier}, {'r', 190}}, true, 30, 90},
        {"shift key down", {{'p', 130}, {'r', 190}}, false, 0, 0, 1},
        {"shift and ctrl keys down", {{'p', 130}, {'r', 190}}, true, 30, 90, 3},
        {"right button during the drag", {{'p', 130}, {'R', 150}, {'r', 190}}, false, 0, 0},
        {"press outside the plot", {{'p', 90}, {'r', 190}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zooming z;
        // A modifier key's own event carries the state before it (the toolkit adds the key).
        if (c.keyShift == 1) z.key(Qt::Key_Shift, Qt::NoModifier);
        if (c.keyShift == 3) z.key(Qt::Key_Control, Qt::ShiftModifier);
        EXPECT_EQ(z.w->key_shift, c.keyShift);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case 'p':
                z.press(s.px, Qt::LeftButton, s.mods);
                if (s.px >= 100 && s.mods == Qt::NoModifier && c.keyShift != 1) {
                    EXPECT_TRUE(z.w->Chart->label(3).visible);
                    // The label appears at the pressed pixel, six pixels below the plot top of 20.
                    EXPECT_EQ(z.w->Chart->label(3).pos, QPoint(s.px, 26));
                }
                break;
            case 'm': z.send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, s.px); break;
            case 'R': z.press(s.px, Qt::RightButton); break;
            case 'r': z.release(s.px); break;
            }
        }
        EXPECT_FALSE(z.w->Chart->label(3).visible);
        EXPECT_EQ(z.w->Chart->xRangeSet(), c.zoomed);
        EXPECT_EQ(z.w->scrGraph->isEnabled(), c.zoomed);
        if (!c.zoomed) continue;
        EXPECT_EQ(z.w->zoom_state, 2);
        EXPECT_EQ(z.w->Chart->xMin(), c.lo);
        EXPECT_EQ(z.w->Chart->xMax(), c.hi);
        EXPECT_EQ(z.w->view_start, c.lo);
        EXPECT_EQ(z.w->view_end, c.hi);
        EXPECT_EQ(z.w->scrGraph->value(), c.hi);
        EXPECT_EQ(z.w->scrGraph->pageStep(), c.hi - c.lo);
        // The minimum equals the page, so the lowest position of the bar shows a view starting at
        // minute 0 and never before it. For a zoom from 30 to 90 the page and the minimum are 60
        // and the value is 90.
        EXPECT_EQ(z.w->scrGraph->minimum(), c.hi - c.lo);
        EXPECT_EQ(z.w->scrGraph->maximum(), 91);
        // Paging keeps the width, in the same minutes.
        z.w->scrGraph->setValue(c.hi + 1);
        EXPECT_EQ(z.w->Chart->xMin(), c.lo + 1);
        EXPECT_EQ(z.w->Chart->xMax(), c.hi + 1);
    }
}

TEST(ChartZoom, NothingMovesDuringAnUpload) {
    Zooming z;
    z.w->log_upload_running = true;
    // Puts the window in the middle of a zoom by hand. If the upload did not block the mouse, the
    // release would finish the zoom and change this state.
    z.w->zoom_state = 1;
    z.press(130);
    z.hover(160);
    z.release(190);
    EXPECT_EQ(z.w->zoom_state, 1);
    EXPECT_EQ(z.w->Label4->text(), "No Point Selected");
    EXPECT_EQ(z.w->Chart->marker("X").value, 0);
    EXPECT_FALSE(z.w->Chart->xRangeSet());
}

TEST(ChartZoom, ReadOutOfThePointerChannel) {
    const QString deg(QChar(0xB0));
    struct Case {
        const char* what;
        int group;
        QString caption;
        int px;
        QString text;
    };
    const Case cases[] = {
        {"no reading", 1, "Room 5 ", 130, "  Date & Time  = 05/01/2026 08:30:00  Room 5  (No Data)"},
        {"no pointer", 1, kNoChannel, 145, "  Date & Time  = 05/01/2026 08:45:00    No Channel Selected "},
        {"temperature", 1, "Room 5 ", 146, "  Date & Time  = 05/01/2026 08:45:00    Room 5  = 0.0  " + deg + "C  "},
        {"temperature", 1, "Room 5 ", 160, "  Date & Time  = 05/01/2026 09:00:00    Room 5  = 5.0  " + deg + "C  "},
        {"pressure", 2, "P1 ", 114, "  Date & Time  = 05/01/2026 08:15:00    P1  = 0  KPA  "},
        {"pressure", 2, "P1 ", 190, "  Date & Time  = 05/01/2026 09:30:00    P1  = 450  KPA  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zooming z;
        // The pointer is set straight on the window, so no stored choice or chart rebuild is
        // needed for these cases.
        z.w->pointer_group = c.group;
        z.w->pointer_series = 1;
        z.w->pointer_caption = c.caption;
        z.hover(c.px, 100);
        EXPECT_EQ(z.w->Label4->text(), c.text);
        // The marker follows the mouse and not the record: at pixel 146 it stands at 46 while the
        // text shows the record of 08:45. The height of 100 gives (420 - 100) / 10 = 32.
        EXPECT_EQ(z.w->Chart->marker("X").value, c.px - 100);
        EXPECT_EQ(z.w->Chart->marker("Y").value, 32);
        // Outside the plot the markers follow but the read-out stays.
        z.hover(50, 100);
        EXPECT_EQ(z.w->Label4->text(), c.text);
        EXPECT_EQ(z.w->Chart->marker("X").value, -50);
    }
}

// ---- zoom through the chart's own geometry ----

namespace {

// Records at these minutes (the first at 0), dated from 05/01/2026 08:00 and read by channel 1;
// written in one go. Without minutes, the minutes column is left for Sort Data.
void addTimes(const QString& path, const std::vector<int>& minutes, bool withMinutes = true) {
    auto db = Database::Open(path);
    const QDateTime base(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    QList<QVariantList> rows;
    for (int m : minutes)
        rows.push_back({QLocale::c().toString(base.addSecs(qint64(m) * 60), QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                        withMinutes ? QVariant(m) : QVariant(), 5 + m % 7});
    // One transaction covers all the rows, so nothing is stored until commit(); some tests add
    // hundreds of records.
    platform::Transaction t(db);
    db->execEach(QStringLiteral("INSERT INTO History(\"Date\", \"Xposition\", \"Ch 1\") VALUES(?, ?, ?)"), rows);
    t.commit();
}

// Both ends are included when the span is a multiple of 15: every15(0, 90) gives seven values.
std::vector<int> every15(int from, int to) {
    std::vector<int> out;
    for (int m = from; m <= to; m += 15) out.push_back(m);
    return out;
}

// Like Zooming, but it leaves the chart's own geometry in place, so the drags go through real
// pixel conversion. Channel 1 is stored as slot and pointer before the window loads, because the
// load is what draws it.
struct RealZoom {
    RealZoom() { run.choose({1}, 1); }
    frmhistory& open() {
        w = &run.open();
        run.program.clock.advance(1000);  // the scroll bar's set-up
        return *w;
    }
    // Usable only after open(), since w is null until then.
    testing_support::ChartDriver mouse() { return {*w->Chart}; }
    // The zoom shows exactly the dragged records and the scroll bar pages it keeping its width.
    void expectZoomed(int lo, int hi) {
        EXPECT_EQ(w->Chart->xMin(), lo);
        EXPECT_EQ(w->Chart->xMax(), hi);
        EXPECT_EQ(w->view_start, lo);
        EXPECT_EQ(w->view_end, hi);
        EXPECT_TRUE(w->scrGraph->isEnabled());
        const int value = w->scrGraph->value();
        // At the maximum, setValue(value + 1) would be clamped and change nothing, so there must
        // be room for one more step.
        ASSERT_LT(value, w->scrGraph->maximum());
        w->scrGraph->setValue(value + 1);
        EXPECT_EQ(w->Chart->xMax() - w->Chart->xMin(), hi - lo);
        EXPECT_GT(w->Chart->xMin(), lo);
        // One step may stand for several minutes: a bar limited to 32767 positions cannot give
        // each of 506000 minutes its own. The view may therefore move by up to scroll_scale
        // minutes, rounded up, and going back meets the old end only within that distance.
        EXPECT_LE(w->Chart->xMin(), lo + std::ceil(w->scroll_scale));
        w->scrGraph->setValue(value);
        EXPECT_NEAR(w->Chart->xMax(), hi, w->scroll_scale);
    }
    DataLog run;
    frmhistory* w = nullptr;
};

}  // namespace

TEST(ChartZoom, DragOnTheChartAfterSortDataLengthenedTheLog) {
    RealZoom z;
    addTimes(z.run.dbPath(), every15(0, 90));
    frmhistory& w = z.open();
    ASSERT_EQ(w.scrGraph->maximum(), 91);
    // Records stored since, as an upload leaves them, then re-timed by Sort Data.
    addTimes(z.run.dbPath(), every15(105, 300), false);
    w.Command2->click();
    ASSERT_EQ(w.full_end, 300);
    EXPECT_FALSE(w.Text3->text().isEmpty());  // the first date, kept out of sight
    EXPECT_FALSE(w.Text3->isVisibleTo(&w));
    // The bar must grow with the log. With the old maximum of 91, Qt would clamp the value that a
    // zoom ending at 240 needs.
    EXPECT_EQ(w.scrGraph->maximum(), 301);
    z.mouse().drag(210, 240);
    z.expectZoomed(210, 240);
}

TEST(ChartZoom, DragOnTheChartAfterOpeningALongerCopy) {
    RealZoom z;
    addTimes(z.run.dbPath(), every15(0, 90));
    frmhistory& w = z.open();
    const QString copy = z.run.folder.file("longer.mdb");
    ASSERT_TRUE(QFile::copy(z.run.dbPath(), copy));
    // Lengthens the copy alone, so the two databases end at 300 and 90 and a limit kept from the
    // wrong one would show.
    addTimes(copy, every15(105, 300));
    z.run.ui().openFiles = {copy};
    w.Command4->click();
    ASSERT_TRUE(z.run.ui().boxes.empty()) << z.run.ui().titles().join(',').toStdString();
    ASSERT_EQ(w.shown_database, copy);
    ASSERT_EQ(w.full_end, 300);
    z.mouse().drag(210, 240);
    z.expectZoomed(210, 240);
    // Back on the shorter log, a zoom is still the one dragged.
    w.cmdResetZoom->click();
    // Goes back to the unit's own log, which ends at 90. The bar's limits must shrink again as
    // well.
    w.Command5->click();
    ASSERT_EQ(w.full_end, 90);
    z.mouse().drag(30, 60);
    z.expectZoomed(30, 60);
}

TEST(ChartZoom, DragOnTheChartBeyondTheScrollBarsOwnRange) {
    // One log lies just past the 32767 positions of the scroll bar, the other far beyond them.
    for (int start : {40000, 500000}) {
        SCOPED_TRACE(start);
        RealZoom z;
        std::vector<int> times{0};
        // A record at 0 anchors the log, followed by a dense stretch around the drag. From start -
        // 6000 in steps of 15, both start (step 400) and start + 30 fall on records, so the zoom
        // can hit them exactly.
        for (int m : every15(start - 6000, start + 6000)) times.push_back(m);
        addTimes(z.run.dbPath(), times);
        frmhistory& w = z.open();
        ASSERT_EQ(w.full_end, start + 6000);
        EXPECT_EQ(w.scrGraph->maximum(), 32767);
        EXPECT_EQ(w.scrGraph->pageStep(), 3276);
        z.mouse().closeIn(start, 5);
        // Over the whole log a pixel covers many minutes, so the view is narrowed first. Below 5
        // minutes a pixel, neighbouring records lie more than three pixels apart and the drag can
        // pick out single ones.
        ASSERT_LT(z.mouse().minutesPerPixel(), 5);
        z.mouse().drag(start, start + 30);
        z.expectZoomed(start, start + 30);
        EXPECT_LE(w.scrGraph->maximum(), 32767);
        w.cmdResetZoom->click();
        EXPECT_EQ(w.Chart->xMin(), 0);
        EXPECT_EQ(w.Chart->xMax(), start + 6000);
    }
}
