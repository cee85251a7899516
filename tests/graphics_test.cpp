// The graphic status windows: their frame and load, pane layouts and their files, bar width and
// tab captions, pane records and room panels.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "tests/support/Harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include "tests/support/LinkedUnit.h"

using testing_support::Program;
using testing_support::ProgramFolder;
using namespace graphics;

namespace {

using Cells = std::map<int, QVariant>;

// A started program with unit 1 selected; the frame at a fixed size.
struct Graphic {
    // The folder and its unit have to exist before the splash window loads, because the load
    // starts the program on that folder. The frame and the selection window that later calls look
    // up exist only after it. A test that needs settings or layouts in place writes them after
    // this constructor and before it calls room() or plant(), since the graphic window reads them
    // as it opens.
    explicit Graphic(const QString& id = QStringLiteral("1")) : program(folder.path()), id(id) {
        folder.addUnit(id, QStringLiteral("Demo Unit"));
        program.forms->Load<frmSplash>();
        // The start already selects unit 1, so only another number is typed into the selection
        // box. For example Graphic("12") adds unit 12, types 12, and from then on the graphic
        // windows work on t-12.mdb and the s0-12.slf to s9-12.slf files.
        if (id != QLatin1String("1")) selection().Text1[0]->setText(id);
        // Out of the maximised state first (once the platform has applied it), else the screen's
        // size comes back to it.
        QCoreApplication::processEvents();
        frame().setWindowState(Qt::WindowNoState);
        frame().resize(1200, 900);
    }
    Forms& forms() { return *program.forms; }
    MDIForm1& frame() { return *program.forms->find<MDIForm1>(); }
    ccForm1& selection() { return *program.forms->find<ccForm1>(); }
    // Opens the window by its menu entry, as an operator would, so the frame's own handling runs
    // too. The look-up comes after the trigger because the window does not exist before it. The
    // reference holds only until the matching "off" entry unloads the window.
    frmstatusg& room() {
        frame().mnustatusgon->trigger();
        return *forms().find<frmstatusg>();
    }
    frmstatuspg& plant() {
        frame().mnustatuspgon->trigger();
        return *forms().find<frmstatuspg>();
    }
    // The unit's database in the test folder, for instance t-1.mdb for unit 1. Tests open or
    // delete it directly, behind the program's back.
    QString unitFile() const { return folder.file(QStringLiteral("t-%1.mdb").arg(id)); }
    // Writes cells of info rows (by position) in one go.
    void setRows(const std::map<int, Cells>& rows) { folder.setInfoRows(id, rows); }
    // Reads through the folder rather than through the window's recordset, so a check sees what
    // was stored and not what the window still holds. Rows count from 0.
    QVariant cell(int row, int column) { return folder.info(id, row, column); }
    // File numbers 0 to 4 are the room window's tabs and 5 to 9 the plant-room window's, so tab 2
    // of the plant room is file 7. The assertion needs a void function, and a failure returns only
    // from this helper: the calling test goes on.
    void writeLayout(int file, const PaneNode& root) {
        ASSERT_TRUE(saveLayoutFile(folder.file(QStringLiteral("s%1-%2.slf").arg(file).arg(id)), root));
    }

    // Lays out the window's first tab so that its first pane is width x height twips, from the
    // page size of the window opened once for it.
    void firstPaneAt(bool plantWindow, double width, double height) {
        // The page size depends on the frame, so it is measured on a real window. That window is
        // closed again straight away, because the layout written below takes effect only when the
        // next window reads its files.
        QSizeF page;
        if (plantWindow) {
            page = QSizeF(plant().pageSize());
            frame().mnustatuspgoff->trigger();
        } else {
            page = QSizeF(room().pageSize());
            frame().mnustatusgoff->trigger();
        }
        // The bar width a new database gets. One bar lies between the two columns and one between
        // the two rows, so a single bar is taken off in each direction before the rest is turned
        // into twips.
        const double bar = 5;
        const double across = platform::toTwips(page.width() - bar), down = platform::toTwips(page.height() - bar);
        // The sizes in each split add up to the whole length left beside the bar, so the shares
        // come out as the wanted twips. With height 1451 the first row gets 1451 and the second
        // down - 1451. Both width and height must be smaller than the page, or the second share is
        // no longer positive.
        writeLayout(plantWindow ? 5 : 0,
                    PaneNode::split(SplitKind::Rows,
                                    {PaneNode::split(SplitKind::Columns, {PaneNode::pane("1"), PaneNode::pane("2")},
                                                     {width, across - width}),
                                     PaneNode::pane("3")},
                                    {height, down - height}));
    }

    // The order of these members matters: the folder is made before the program that is given its
    // path, and destroyed after it, so the program does not outlive its files.
    ProgramFolder folder;
    Program program;
    QString id;
};

}  // namespace


// ---------------------------------------------------------------- opening a window

TEST(GraphicWindows, OpenOnANewUnitDatabaseStoresTheDefaults) {
    // Both windows go through the same checks, each with a fresh program and database. A second
    // window in the same run would find the values stored by the first.
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Graphic run;
        // The cast gives both branches the common base type. Without it the two different window
        // classes would not combine in one conditional expression.
        GraphicWindow& w = plant ? static_cast<GraphicWindow&>(run.plant()) : run.room();
        EXPECT_TRUE(run.program.ui.boxes.empty()) << run.program.ui.titles().join(",").toStdString();
        // The windows share the bar width column but not the row: row 0 belongs to the room
        // window, row 1 to the plant room. The other window's row must stay Null, which shows that
        // opening one window does not set up the other.
        EXPECT_EQ(run.cell(plant ? 1 : 0, kBarWidthColumn).toString(), "5");
        EXPECT_TRUE(run.cell(plant ? 0 : 1, kBarWidthColumn).isNull());
        for (int t = 0; t < kTabs; ++t) {
            EXPECT_EQ(run.cell(t, plant ? plant_graphic_tab_caption : room_graphic_tab_caption).toString(), "Not Set");
            EXPECT_TRUE(run.cell(t, plant ? room_graphic_tab_caption : plant_graphic_tab_caption).isNull());
            EXPECT_EQ(w.tabMain->TabCaption(t), "Not Set");
            EXPECT_TRUE(w.tabMain->TabVisible(t));
            EXPECT_EQ(w.SSSplitter1[t]->barWidth(), 5);
            EXPECT_TRUE(w.SSSplitter1[t]->barLocked());
            // The installed layout: two rows of two panes.
            EXPECT_EQ(w.SSSplitter1[t]->layout(), defaultLayout());
        }
        EXPECT_EQ(w.sliBarWidth->value(), 5);
        EXPECT_EQ(w.Text10[0]->text(), "1");
        EXPECT_EQ(w.Text10[1]->text(), "10");
        EXPECT_EQ(w.current_tab, 0);
        EXPECT_TRUE(w.pane_tracking);
        EXPECT_TRUE(w.Timer2->Enabled());
        // With no connection there is nothing to poll, so Timer2 is the only one of these timers
        // that runs after the open.
        for (platform::Timer* t : {w.Timer1, w.Timer3, w.Timer4, w.Timer5, w.Timer6, w.Timer20}) EXPECT_FALSE(t->Enabled());
        EXPECT_FALSE(w.Text1->isVisible());
        EXPECT_FALSE(w.cmdTabNames->isVisible());
        EXPECT_FALSE(w.colorSet->isVisible());
        EXPECT_FALSE(w.sliBarWidth->isVisible());
        EXPECT_EQ(w.subWindow()->isMaximized(), true);
        // Every pane record of the new database was Null: now "0", and no panel was made. The
        // room window's names walk reaches row 200; the plant-room window stops at its panes.
        for (int row : {0, 19}) EXPECT_EQ(run.cell(row, plant ? plant_pane_kind : room_pane_used).toString(), "0");
        for (int row : {20, 199, 200})
            EXPECT_EQ(run.cell(row, plant ? plant_pane_kind : room_pane_used).toString(), plant ? "" : "0") << row;
        // The one panel counted is the template at index 0, from which the others are made. A
        // count of 1 therefore means that no pane received a panel.
        EXPECT_EQ(w.SSPanel1.count(), 1);
    }
}

// The accepted refresh range is 10 to 120, both ends included. Outside it (9, 121), or when the
// cell is Null or no number, 10 is used and also written back. A value inside the range keeps its
// text: "015" stays "015" and is not rewritten as 15.
TEST(GraphicWindows, SettingsCellsAsTheLoadReadsThem) {
    struct Case {
        const char* what;
        QVariant refresh;
        QString expectRefresh;
        QVariant storedRefresh;  // invalid: unchanged
    };
    const Case cases[] = {
        {"9", 9, "10", 10},      {"121", 121, "10", 10}, {"Null", QVariant(), "10", 10}, {"x", "x", "10", 10},
        {"10.5", "10.5", "10.5", QVariant()}, {"10", 10, "10", QVariant()}, {"120", "120", "120", QVariant()},
        {"015", "015", "015", QVariant()},
    };
    for (bool plant : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(plant ? "plant " : "room ") + c.what);
            Graphic run;
            const int row = plant ? plant_refresh_seconds_row : status_refresh_seconds_row;
            run.setRows({{row, {{kRefreshColumn, c.refresh}}}});
            GraphicWindow& w = plant ? static_cast<GraphicWindow&>(run.plant()) : run.room();
            EXPECT_EQ(w.Text10[1]->text(), c.expectRefresh);
            const QVariant stored = run.cell(row, kRefreshColumn);
            // An invalid storedRefresh means the cell must still read as it was set, so the
            // comparison falls back to the input. For 9 the expected text is "10", for "10.5" it
            // is "10.5".
            EXPECT_EQ(stored.toString(), c.storedRefresh.isValid() ? c.storedRefresh.toString() : c.refresh.toString());
            EXPECT_TRUE(run.program.ui.boxes.empty());
        }
}

TEST(GraphicWindows, TabCaptionsBarWidthAndCaption) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Graphic run(QStringLiteral("12"));
        // The caption "Blank" hides a tab, and the match is case sensitive: "blank" in row 1 stays
        // visible. Row 3 is left out on purpose, so its Null caption turns into "Not Set".
        const int column = plant ? plant_graphic_tab_caption : room_graphic_tab_caption;
        run.setRows({{0, {{column, "Blank"}}}, {1, {{column, "blank"}}}, {2, {{column, "Cold rooms"}}}, {4, {{column, "Blank"}}}});
        // Written in a second call because the bar width sits in row 0 or 1, which the captions
        // above already use. The same row twice in one map would lose one of the two entries.
        run.setRows({{plant ? 1 : 0, {{kBarWidthColumn, "50"}}}});
        GraphicWindow& w = plant ? static_cast<GraphicWindow&>(run.plant()) : run.room();
        EXPECT_EQ(w.windowTitle(), plant ? "Current Status Comp/Cond/Pressures Graphic  ID No. 12"
                                         : "Current Status Temperature Graphic  ID No. 12");
        EXPECT_EQ(w.subWindow()->windowTitle(), w.windowTitle());
        const QStringList captions = {"Blank", "blank", "Cold rooms", "Not Set", "Blank"};
        const bool visible[] = {false, true, true, true, false};
        for (int t = 0; t < kTabs; ++t) {
            EXPECT_EQ(w.tabMain->TabCaption(t), captions[t]);
            EXPECT_EQ(w.tabMain->TabVisible(t), visible[t]) << t;
            // A width outside the slider's range is used clamped and left as stored.
            EXPECT_EQ(w.SSSplitter1[t]->barWidth(), 20);
        }
        EXPECT_EQ(run.cell(plant ? 1 : 0, kBarWidthColumn).toString(), "50");
        // The first tab is hidden: the commands work on the tab the operator sees.
        EXPECT_EQ(w.tabMain->Tab(), 1);
        EXPECT_EQ(w.current_tab, 1);
        EXPECT_EQ(w.Text10[0]->text(), "12");
        // Tab 2 of the plant room maps to file 2 + 5 = 7, the room window's tab 2 to file 2.
        EXPECT_EQ(w.layoutFile(2), run.folder.file(plant ? "s7-12.slf" : "s2-12.slf"));
    }
}

TEST(GraphicWindows, PollingButtonsFollowThePort) {
    for (bool plant : {false, true})
        for (bool open : {false, true}) {
            SCOPED_TRACE(std::string(plant ? "plant " : "room ") + (open ? "open" : "closed"));
            testing_support::LinkedUnit run;
            ASSERT_NO_FATAL_FAILURE(run.start(QStringLiteral("14"), open));
            (plant ? run.frame->mnustatuspgon : run.frame->mnustatusgon)->trigger();
            GraphicWindow* w = plant ? static_cast<GraphicWindow*>(run.program->forms->find<frmstatuspg>())
                                     : static_cast<GraphicWindow*>(run.program->forms->find<frmstatusg>());
            ASSERT_TRUE(w);
            // The button is looked up through the concrete class in each branch, whereas the other
            // buttons below are reached through the shared base pointer.
            QPushButton* stop = plant ? run.program->forms->find<frmstatuspg>()->stopstatus
                                      : run.program->forms->find<frmstatusg>()->stopstatus;
            // The plant-room window opens as if it were polling while connected.
            EXPECT_EQ(stop->isEnabled(), plant && open);
            EXPECT_EQ(w->nowstatus->isEnabled(), open);
            EXPECT_EQ(w->startstatus->isEnabled(), open);
            EXPECT_TRUE(w->printgraph->isEnabled());
            EXPECT_TRUE(w->cmdSetup->isEnabled());
            EXPECT_FALSE(w->Timer20->Enabled());
        }
}

// Another window's poll moments ago puts the first poll off only while its reply comes in: the
// temperature table polls as it opens, and the unit's reply is read whole or stops after its
// first bytes until the test lets the rest go.
TEST(GraphicWindows, FirstPollWaitsOnlyWhileAnotherWindowsReplyComesIn) {
    for (bool coming : {false, true}) {
        SCOPED_TRACE(coming ? "reply coming in" : "reply read");
        testing_support::LinkedUnit u;
        ASSERT_NO_FATAL_FAILURE(u.start());
        // Counts the complete polls the simulated unit has received: frames closed by an end mark
        // whose body is just "F". Other traffic and unfinished frames do not count.
        const auto polls = [&] {
            int n = 0;
            for (const auto& f : u.unit->frames()) n += f.eot && f.body == "F";
            return n;
        };
        constexpr int kFirstBytes = 12;
        // This must be set before the temperature table opens, because that window polls at once
        // and its reply is the one to be cut off after 12 bytes.
        if (coming) u.unit->holdNextAfter(kFirstBytes);
        u.frame->mnustatuson->trigger();
        // Waits for the exact state under test before the graphic window opens. Either the first
        // 12 bytes have arrived and lie unread, or the exchange has ended and no longer holds the
        // line. Opening earlier would make the result depend on timing.
        ASSERT_TRUE(testing_support::pumpUntil([&] {
            const UnitLine& line = UnitLine::of(*u.program->forms);
            return polls() == 1 && (coming ? LineProbe(*u.program->forms).unreadChars() >= kFirstBytes : !line.exchangeHolds());
        }));
        u.frame->mnustatusgon->trigger();
        frmstatusg* w = u.program->forms->find<frmstatusg>();
        ASSERT_TRUE(w);
        // Timer20 is what puts the first poll off. It runs only in the case where the reply is
        // still coming in; otherwise the second poll follows without it.
        EXPECT_EQ(w->Timer20->Enabled(), coming);
        if (!coming) {
            EXPECT_TRUE(testing_support::pumpUntil([&] { return polls() == 2; }));
            continue;
        }
        // As long as the rest of the reply is held back, passing time alone must not release the
        // second poll: the count stays at 1 and the timer keeps running.
        u.run(1000);
        EXPECT_TRUE(w->Timer20->Enabled());
        EXPECT_EQ(polls(), 1);
        // Once the rest of the reply is let through, the waiting poll goes out, the count reaches
        // 2 and the timer switches itself off.
        u.unit->releaseHeld();
        EXPECT_TRUE(u.runUntil([&] { return polls() == 2; }, 1000));
        EXPECT_FALSE(w->Timer20->Enabled());
        EXPECT_TRUE(u.program->ui.boxes.empty()) << u.program->ui.titles().join(",").toStdString();
    }
}

TEST(GraphicWindows, CurrentTabFollowsMouseAndKeyboard) {
    Graphic run;
    frmstatusg& w = run.room();
    QTabBar* bar = w.tabMain->bar();
    // Tabs count from 0. The click goes to tab 2, the arrow key to 3, then Ctrl+PageDown and
    // Ctrl+PageUp, sent to the splitter of the tab then showing, go to 4 and back to 3.
    // current_tab has to follow on each path, because the window's commands work on that number.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(w.current_tab, 2);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(w.tabMain->Tab(), 3);
    EXPECT_EQ(w.current_tab, 3);
    QTest::keyClick(w.SSSplitter1[3], Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w.current_tab, 4);
    QTest::keyClick(w.SSSplitter1[4], Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w.current_tab, 3);
}

TEST(GraphicWindows, MissingUnitDatabaseEndsTheProgram) {
    Graphic run;
    // The database is removed only after the program has started, so it is the opening of the
    // graphic window that finds it gone.
    QFile::remove(run.unitFile());
    run.room();
    ASSERT_EQ(run.program.ui.boxes.size(), 1u);
    EXPECT_EQ(run.program.ui.boxes[0].title, "No DataBase");
    EXPECT_EQ(run.program.ui.boxes[0].text(),
              "There must be a database for this Frostrel ID number,\r\npreferably in the same directory as the "
              "program.\r\nGo to the start up window and add a new Frostrel.\r\nThis program will end");
    EXPECT_TRUE(run.program.ui.dialogs.empty());
    // The test's ui records the end of the program instead of ending the process, which is why the
    // checks can run after it. No dialog may have been offered before.
    EXPECT_TRUE(run.program.ui.ended());
}

TEST(GraphicWindows, DamagedSettingsTableEndsInDataBaseInvalid) {
    Graphic run;
    // An info table too short for the settings rows: the open itself fails.
    {
        // The inner block closes this connection before the window opens the same file.
        auto db = platform::Database::Open(run.unitFile());
        db->exec("DELETE FROM info WHERE rowid > 10");
    }
    run.room();
    ASSERT_EQ(run.program.ui.boxes.size(), 1u);
    EXPECT_TRUE(run.program.ui.boxes[0].text().startsWith("Unexpected Error: "));
    EXPECT_TRUE(run.program.ui.ended());
}

TEST(GraphicWindows, SliderSetsEverySplitterAndStoresItsValue) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Graphic run;
        GraphicWindow& w = plant ? static_cast<GraphicWindow&>(run.plant()) : run.room();
        // The window's methods share this one recordset. Position 33 stands for whatever row the
        // window was working on, and storing the bar width in row 0 or 1 has to put the position
        // back there.
        w.info->setAbsolutePosition(33);
        // The slider is hidden when the window opens, so it is shown and given the focus before
        // keys are sent to it. Two steps to the right take the default of 5 to 7.
        w.sliBarWidth->show();
        w.sliBarWidth->setFocus();
        QTest::keyClick(w.sliBarWidth, Qt::Key_Right);
        QTest::keyClick(w.sliBarWidth, Qt::Key_Right);
        for (int t = 0; t < kTabs; ++t) EXPECT_EQ(w.SSSplitter1[t]->barWidth(), 7);
        EXPECT_EQ(run.cell(plant ? 1 : 0, kBarWidthColumn).toString(), "7");
        EXPECT_EQ(run.cell(plant ? 0 : 1, kBarWidthColumn).isNull(), true);
        EXPECT_EQ(w.info->AbsolutePosition(), 33);
    }
}

TEST(GraphicWindows, SaveTabStoresTheCaptionsAndKeepsThePosition) {
    Graphic run;
    frmstatuspg& w = run.plant();
    w.tabMain->setTabCaption(3, "Compressors");
    w.info->setAbsolutePosition(12);
    // Stores the captions of the tabs in their rows, tab 3 in row 3, using only this window's
    // column. The recordset moves through those rows and must be back on 12 afterwards.
    w.save_tab();
    EXPECT_EQ(run.cell(3, plant_graphic_tab_caption).toString(), "Compressors");
    EXPECT_EQ(run.cell(0, plant_graphic_tab_caption).toString(), "Not Set");
    EXPECT_TRUE(run.cell(3, room_graphic_tab_caption).isNull());
    EXPECT_EQ(w.info->AbsolutePosition(), 12);
}

TEST(GraphicWindows, UnloadBringsTheSelectionWindowBack) {
    Graphic run;
    frmstatusg& w = run.room();
    (void)w;
    run.frame().mnustatusgoff->trigger();
    EXPECT_FALSE(run.frame().statusg_open);
    EXPECT_FALSE(run.frame().mnustatusgon->isChecked());
    EXPECT_TRUE(run.selection().formEnabled());
    EXPECT_TRUE(run.selection().subWindow()->isMaximized());
}

// ---------------------------------------------------------------- pane layouts

TEST(PaneLayouts, FileRoundTripKeepsTreeNamesAndSizes) {
    // A tree with both kinds of split, a name that is not a number and sizes with fractions. The
    // comparison is exact, so the file must keep 0.25 and 1.5 without rounding.
    const PaneNode layout = PaneNode::split(
        SplitKind::Columns,
        {PaneNode::pane("1"), PaneNode::split(SplitKind::Rows, {PaneNode::pane("2"), PaneNode::pane("Cold store")}, {0.25, 3}),
         PaneNode::pane("4")},
        {1.5, 2, 7});
    QTemporaryDir dir;
    const QString path = dir.filePath("s3-7.slf");
    ASSERT_TRUE(saveLayoutFile(path, layout));
    const auto back = loadLayoutFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, layout);
    const auto names = panes(*back);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2]->name, "Cold store");
    // Panes are counted depth first, in the order they stand in the tree: "1" is 0, "2" is 1,
    // "Cold store" is 2 and "4" is 3, although "4" is only the third part of the outer split.
    EXPECT_EQ(paneIndex(*back, "4"), 3);
}

TEST(PaneLayouts, AFailingTabGetsTheDefaultAndTheOthersLoad) {
    // Tab t gets t + 1 panes, so each tab has its own layout and one loaded into the wrong tab
    // would show. Tab 0 is a bare pane, as a split with one part is avoided here.
    auto saved = [](int t) {
        std::vector<PaneNode> parts;
        for (int k = 0; k <= t; ++k) parts.push_back(PaneNode::pane(QString::number(k + 1)));
        if (parts.size() == 1) return parts.front();
        return PaneNode::split(SplitKind::Rows, parts);
    };
    // Wraps the node in one more split on each pass, so depth 300 gives three hundred splits
    // inside each other around the pane "1".
    auto nested = [](int depth) {
        QByteArray node = R"({"pane":"1"})";
        for (int i = 0; i < depth; ++i) node = R"({"split":"rows","sizes":[1,1],"parts":[)" + node + R"(,{"pane":"x"}]})";
        return node;
    };
    // Builds a flat split of 201 panes named 1 to 201, each of size 1, which is one pane more than
    // a layout may have.
    QByteArray many = R"({"format":"r48-pane-layout","version":1,"root":{"split":"rows","sizes":[)";
    QByteArray parts;
    for (int i = 0; i < 201; ++i) {
        many += i ? ",1" : "1";
        parts += QByteArray(i ? "," : "") + R"({"pane":")" + QByteArray::number(i + 1) + R"("})";
    }
    many += "],\"parts\":[" + parts + "]}}";
    // Several cases change one spot in this text. They depend on how toJson spaces and indents it:
    // if a replacement matched nothing, the text would stay valid and the fromJson check in the
    // loop would fail and show it.
    const QByteArray good = toJson(saved(1));
    ASSERT_TRUE(fromJson(good));
    struct Case {
        const char* what;
        std::optional<QByteArray> content;  // nothing: no file
        bool unreadable = false;
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"unreadable (a folder)", std::nullopt, true},
        {"unparsable", QByteArray("{\"format\":\"r48-pane-layout\",")},
        {"unknown version", QByteArray(good).replace("\"version\": 1", "\"version\": 2")},
        {"no pane", R"({"format":"r48-pane-layout","version":1})"},
        {"empty split", R"({"format":"r48-pane-layout","version":1,"root":{"split":"rows","sizes":[],"parts":[]}})"},
        {"over 200 panes", many},
        {"size 0", QByteArray(good).replace("\"sizes\": [\n            1,", "\"sizes\": [\n            0,")},
        {"negative size",
         R"({"format":"r48-pane-layout","version":1,"root":{"split":"rows","sizes":[1,-2],"parts":[{"pane":"1"},{"pane":"2"}]}})"},
        {"deep nesting", R"({"format":"r48-pane-layout","version":1,"root":)" + nested(300) + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graphic run;
        // All five tabs first get a good file, then only tab 1's is replaced. That way the test
        // shows both the default in the failing tab and that the tabs before and after it are not
        // affected.
        for (int t = 0; t < kTabs; ++t) run.writeLayout(t, saved(t));
        const QString tab1 = run.folder.file("s1-1.slf");
        QFile::remove(tab1);
        if (c.content) {
            EXPECT_FALSE(fromJson(*c.content));
            QFile f(tab1);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.content);
        }
        if (c.unreadable) {
            // A folder under the layout's name exists but cannot be read as a file, which is a
            // different path from a missing one.
            ASSERT_TRUE(QDir(run.folder.path()).mkdir("s1-1.slf"));
        }
        frmstatusg& w = run.room();
        EXPECT_TRUE(run.program.ui.boxes.empty());
        for (int t = 0; t < kTabs; ++t)
            EXPECT_EQ(w.SSSplitter1[t]->layout(), t == 1 ? defaultLayout() : saved(t)) << t;
    }
}

TEST(PaneLayouts, SavedToTheUnitsFilesOfTheWindow) {
    Graphic run(QStringLiteral("12"));
    frmstatuspg& w = run.plant();
    // Splitting pane "3" of the default four makes five panes in tab 2. The save writes all five
    // tabs, changed or not, to files 5 to 9 and leaves the room window's files 0 to 4 alone.
    ASSERT_TRUE(w.SSSplitter1[2]->splitPane("3", SplitKind::Columns));
    ASSERT_TRUE(w.save_layouts());
    for (int n = 5; n <= 9; ++n) EXPECT_TRUE(QFile::exists(run.folder.file(QStringLiteral("s%1-12.slf").arg(n))));
    for (int n = 0; n <= 4; ++n) EXPECT_FALSE(QFile::exists(run.folder.file(QStringLiteral("s%1-12.slf").arg(n))));
    const auto tab2 = loadLayoutFile(run.folder.file("s7-12.slf"));
    ASSERT_TRUE(tab2);
    EXPECT_EQ(paneCount(*tab2), 5);
    EXPECT_EQ(*tab2, w.SSSplitter1[2]->layout());
}

TEST(PaneLayouts, PaneUnderTheMouse) {
    Graphic run;
    frmstatusg& w = run.room();
    QCoreApplication::processEvents();
    PaneSplitter* s = w.SSSplitter1[0];
    // The pane's rectangle in the splitter's own coordinates, in pixels, because that is what
    // read_pane_under_mouse is given. Pane "4" has index 3. The events are processed beforehand so
    // that the panes have their real geometry.
    const QRect pane4(s->paneWidget(3)->mapTo(s, QPoint(0, 0)), s->paneWidget(3)->size());
    w.read_pane_under_mouse(0, pane4.center().x(), pane4.center().y());
    EXPECT_EQ(w.mouse_pane_name, QVariant("4"));
    w.read_pane_under_mouse(0, -5, -5);
    // Without a pane the result is the number 0, not an empty text. A real pane gives its name as
    // text, so the two cannot be confused.
    EXPECT_EQ(w.mouse_pane_name, QVariant(0));
    // On the bar between the panes there is no pane either.
    const QRect pane1(s->paneWidget(0)->mapTo(s, QPoint(0, 0)), s->paneWidget(0)->size());
    // QRect::right() is the last pixel column inside the pane, so + 1 is the first column of the
    // bar and + 2 is well within its 5 pixels.
    w.read_pane_under_mouse(0, pane1.right() + 2, pane1.center().y());
    EXPECT_EQ(w.mouse_pane_name, QVariant(0));
}

// ---------------------------------------------------------------- pane records

namespace {

PaneNode onePane() { return PaneNode::pane("1"); }

// Cells of a pane record as text, Null as "<null>".
QStringList rowTexts(Graphic& run, int row, std::initializer_list<int> columns) {
    // Null and empty text are kept apart because they mean different things here: an emptied
    // record holds empty texts, while a cell no write has touched in a new database is still Null.
    QStringList out;
    for (int c : columns) {
        const QVariant v = run.cell(row, c);
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return out;
}

// The expected lists in the tests follow this order: used, tab, name, channel, panel index,
// colour, caption. A change here means changing those lists as well.
const std::initializer_list<int> kRoomColumns = {room_pane_used,  room_pane_tab,       room_pane_name,   room_pane_channel,
                                                 room_pane_panel, room_pane_backcolor, room_pane_caption};
// Kind, tab, name, number, panel index, colour and caption, then the four option cells, which lie
// next to each other in the table.
const std::initializer_list<int> kPlantColumns = {plant_pane_kind,      plant_pane_tab,         plant_pane_name,
                                                  plant_pane_number,    plant_pane_panel,       plant_pane_backcolor,
                                                  plant_pane_caption,   plant_pane_options,     plant_pane_options + 1,
                                                  plant_pane_options + 2, plant_pane_options + 3};

}  // namespace

TEST(PaneRecords, RoomRecordsFollowThePanesAndTheTailIsEmptied) {
    Graphic run;
    // Tab 0 keeps the default of four panes and tabs 1 to 4 get one each. That makes eight panes,
    // which take rows 0 to 7 in tab order, so the pane of tab t is in row 3 + t.
    for (int t = 1; t < kTabs; ++t) run.writeLayout(t, onePane());
    // Rows left over from an earlier arrangement, up to and past the last pane record.
    std::map<int, Cells> stale;
    for (int row = 0; row <= 205; ++row)
        stale[row] = {{room_pane_used, "7"}, {room_pane_tab, "4"}, {room_pane_name, "9"}, {room_pane_channel, "077"},
                      {room_pane_panel, "99"}, {room_pane_backcolor, "0"}, {room_pane_caption, "Old"}};
    run.setRows(stale);
    frmstatusg& w = run.room();
    ASSERT_EQ(w.SSPanel1.count(), 1);  // "7" fills nothing

    // Panels as the set-up dialog leaves them: an index, a colour and a tag.
    auto fill = [&](int i, int tab, int pane, const QString& tag) {
        // The colour is derived from the panel index, so a record shows which panel it came from:
        // index 1 gives 65281 and index 12 gives 65292.
        SSPanel* p = w.placePanel(i, tab, pane);
        p->setBackColor(65280 + i);
        p->setCaption("was here");
        p->Tag = tag;
        return p;
    };
    // A tag is three letters of origin, NEW or OLD, then three digits of the channel, then the
    // caption. "NEW012Blank" gives channel 012 and the caption "Blank", which is stored as that
    // word but shown on the panel as no text.
    SSPanel* room12 = fill(1, 0, 0, "NEW012Blank");
    SSPanel* untagged = fill(3, 0, 2, "");
    SSPanel* text = fill(4, 0, 3, "NEW000" + QString("Corridor to loading bay"));  // 23 characters
    for (int t = 1; t < kTabs; ++t) fill(10 + t, t, 0, QStringLiteral("OLD%1Blank").arg(20 * t, 3, 10, QChar('0')));
    w.info->setAbsolutePosition(57);

    w.temp_panel_setup();

    EXPECT_EQ(w.info->AbsolutePosition(), 57);
    EXPECT_TRUE(w.tabMain->isVisible());
    EXPECT_EQ(rowTexts(run, 0, kRoomColumns), QStringList({"1", "0", "1", "012", "1", "65281", "Blank"}));
    EXPECT_EQ(room12->Caption(), "");
    // An empty pane between filled ones: an empty record, and the next pane takes the next row.
    EXPECT_EQ(rowTexts(run, 1, kRoomColumns), QStringList({"0", "", "", "", "", "", ""}));
    // A tag of no known origin: used "0" although the rest was written; channel and caption stay.
    EXPECT_EQ(rowTexts(run, 2, kRoomColumns), QStringList({"0", "0", "3", "077", "3", "65283", "Old"}));
    EXPECT_EQ(untagged->Caption(), "was here");
    // Captions are cut to 20 characters both in the record and on the panel. The 23 characters of
    // the tag's text end after "loading " with its space.
    EXPECT_EQ(rowTexts(run, 3, kRoomColumns), QStringList({"1", "0", "4", "000", "4", "65284", "Corridor to loading "}));
    EXPECT_EQ(text->Caption(), "Corridor to loading ");
    for (int t = 1; t < kTabs; ++t)
        EXPECT_EQ(rowTexts(run, 3 + t, kRoomColumns),
                  QStringList({"1", QString::number(t), "1", QStringLiteral("%1").arg(20 * t, 3, 10, QChar('0')),
                               QString::number(10 + t), QString::number(65290 + t), "Blank"}));
    // Behind the last pane, up to row 199: empty records. Row 200 on is not a pane record.
    for (int row : {8, 100, 199}) EXPECT_EQ(rowTexts(run, row, kRoomColumns), QStringList({"0", "", "", "", "", "", ""})) << row;
    EXPECT_EQ(rowTexts(run, 200, kRoomColumns), QStringList({"7", "4", "9", "077", "99", "0", "Old"}));
    // The plant-room columns are not the room window's.
    EXPECT_TRUE(run.cell(0, plant_pane_kind).isNull());

    // A pane taken away: the panes behind it move up a row and its old last row is emptied.
    ASSERT_TRUE(w.SSSplitter1[0]->removePane("4"));
    // Seven panes are left. Tab 1's pane moves from row 4 to row 3 with its channel 020 and panel
    // 11, and row 7, which held the last pane, is emptied.
    w.temp_panel_setup();
    EXPECT_EQ(rowTexts(run, 3, kRoomColumns), QStringList({"1", "1", "1", "020", "11", "65291", "Blank"}));
    EXPECT_EQ(rowTexts(run, 7, kRoomColumns), QStringList({"0", "", "", "", "", "", ""}));
}

TEST(PaneRecords, PlantTagsGiveKindNumberAndOptions) {
    struct Case {
        const char* what;
        QString tag;
        QStringList cells;  // kind, tab, name, number, panel, colour, caption, 62-65
        QString caption;    // the panel's caption afterwards
    };
    // A plant tag is the origin, three digits of the number, one of the kind, four of options,
    // then the caption. "NEW1003" "2" "110" "Blank" reads as number 100, kind 3, options 2, 1, 1,
    // 0. For kinds 1 and 2 the options are stored as empty texts. Only kind 3 keeps the caption
    // the panel had.
    const Case cases[] = {
        {"bank pressures", "NEW1003" "2" "110" "Blank", {"3", "0", "1", "100", "5", "255", "Blank", "2", "1", "1", "0"}, "was here"},
        {"compressor 7", "NEW0071" "0000" "Blank", {"1", "0", "1", "007", "5", "255", "Blank", "", "", "", ""}, ""},
        {"condenser 12", "NEW0122" "0000" "Blank", {"2", "0", "1", "012", "5", "255", "Blank", "", "", "", ""}, ""},
        {"text only", "NEW0000" "0000" "Engine room north side", {"1", "0", "1", "000", "5", "255", "Engine room north si", "", "", "", ""},
         "Engine room north si"},
        {"no origin", "MOVED", {"0", "0", "1", "<null>", "5", "255", "<null>", "<null>", "<null>", "<null>", "<null>"}, "was here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graphic run;
        frmstatuspg& w = run.plant();
        SSPanel* p = w.placePanel(5, 0, 0);
        p->setBackColor(255);
        p->setCaption("was here");
        p->Tag = c.tag;
        w.temp_panel_setup();
        EXPECT_EQ(rowTexts(run, 0, kPlantColumns), c.cells);
        EXPECT_EQ(p->Caption(), c.caption);
        // The second pane has no panel, so its row is emptied in every column of this window,
        // options included. The room column of row 0 stays Null.
        EXPECT_EQ(rowTexts(run, 1, kPlantColumns), QStringList({"0", "", "", "", "", "", "", "", "", "", ""}));
        EXPECT_TRUE(run.cell(0, room_pane_used).isNull());
    }
}

TEST(PaneRecords, RebuiltPlantPanelsKeepKindAndOptionsWhenTheyMove) {
    Graphic run;
    // The records leave out tab and name: on opening, the row number alone decides the pane. Row 0
    // goes to the first pane of tab 0 and row 1 to the second.
    run.setRows({{0, {{plant_pane_kind, "1"}, {plant_pane_number, "007"}, {plant_pane_panel, "1"}, {plant_pane_backcolor, "255"},
                      {plant_pane_caption, "Blank"}}},
                 {1, {{plant_pane_kind, "3"}, {plant_pane_number, "100"}, {plant_pane_panel, "2"}, {plant_pane_backcolor, "65280"},
                      {plant_pane_caption, "Blank"}, {plant_pane_options, "2"}, {plant_pane_options + 1, "1"},
                      {plant_pane_options + 2, "1"}, {plant_pane_options + 3, "0"}}}});
    {
        frmstatuspg& w = run.plant();
        ASSERT_EQ(w.SSSplitter1[0]->control(1), w.SSPanel1[2]);
        // A pane comes in ahead of the bank pane, as set-up mode splits one.
        ASSERT_TRUE(w.SSSplitter1[0]->splitPane("1", SplitKind::Columns));
        // Both saves are needed. The layout goes to the files and the panel records to the
        // database, and the next opening pairs them by position. With only one of them stored, the
        // bank panel would come back in the wrong pane.
        ASSERT_TRUE(w.save_layouts());
        w.temp_panel_setup();
    }
    EXPECT_EQ(rowTexts(run, 1, kPlantColumns), QStringList({"0", "", "", "", "", "", "", "", "", "", ""}));
    // The new pane took position 1, so the bank's record moved from row 1 to row 2. Its kind,
    // number, panel index and options are unchanged, though no dialog has tagged the panel: they
    // come from what the window put on it when it was built.
    EXPECT_EQ(rowTexts(run, 2, kPlantColumns), QStringList({"3", "0", "2", "100", "2", "65280", "Blank", "2", "1", "1", "0"}));
    // Opened again, the bank pane comes back in its new place.
    run.frame().mnustatuspgoff->trigger();
    frmstatuspg& again = run.plant();
    ASSERT_TRUE(again.SSPanel1.has(2));
    EXPECT_EQ(again.SSSplitter1[0]->control(2), again.SSPanel1[2]);
    EXPECT_EQ(again.SSSplitter1[0]->control(0), again.SSPanel1[1]);
}

TEST(PaneRecords, AWriteThatFailsLeavesEveryRecordAsItWas) {
    Graphic run;
    frmstatusg& w = run.room();
    SSPanel* p = w.placePanel(1, 0, 0);
    p->Tag = "NEW000Isle";
    w.temp_panel_setup();
    p->Tag = "NEW000Dock";
    w.info->setAbsolutePosition(3);
    // More panes than pane records: nothing is written.
    for (int k = 0; k < 200; ++k) ASSERT_TRUE(w.SSSplitter1[4]->splitPane(w.SSSplitter1[4]->paneName(0), SplitKind::Rows));
    EXPECT_THROW(w.temp_panel_setup(), std::exception);
    EXPECT_EQ(run.cell(0, room_pane_caption).toString(), "Isle");
    EXPECT_EQ(p->Caption(), "Isle");
    EXPECT_EQ(w.info->AbsolutePosition(), 3);
}

// ---------------------------------------------------------------- room panels

namespace {

// A filled room record without tab or name, as the row decides the pane. With the default layouts
// that is row 4 * tab + pane: row 6 is the third pane of tab 1.
Cells roomRecord(const QString& channel, int panel, const QString& caption = "Blank", const QString& color = "12632256") {
    return {{room_pane_used, "1"}, {room_pane_channel, channel}, {room_pane_panel, QString::number(panel)},
            {room_pane_backcolor, color}, {room_pane_caption, caption}};
}

void setDescription(Graphic& run, int channel, const QString& text) {
    auto db = platform::Database::Open(run.unitFile());
    platform::Recordset rs(db, QStringLiteral("setpoints"));
    // Set point rows count from 0 and channels from 1, so channel 5 is row 4. The text goes into
    // the column from which the window takes the room's name.
    rs.setAbsolutePosition(channel - 1);
    rs.Edit();
    rs.setField(25, text);
    rs.Update();
}

}  // namespace

TEST(RoomPanels, LayoutByHeightAndCentredInThePane) {
    struct Case {
        double height, width;  // twips of the first pane
        const char* inner;
        QPoint user, alm;  // pixel positions inside the inner panel
    };
    // The heights sit on both sides of each limit: up to 1451 twips the panel uses sspnlStatus3,
    // from 1452 to 2292 sspnlStatus2, and from 2293 sspnlStatus1. Width plays no part in the
    // choice, as the last case shows.
    const Case cases[] = {
        {1451, 3000, "sspnlStatus3", {52, 4}, {120, 36}},
        {1452, 3000, "sspnlStatus2", {4, 20}, {56, 68}},
        {2292, 3000, "sspnlStatus2", {4, 20}, {56, 68}},
        {2293, 3000, "sspnlStatus1", {12, 20}, {20, 120}},
        // Narrower than the wide box: cut off by the same amount on both sides.
        {1000, 1935, "sspnlStatus3", {52, 4}, {120, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Graphic run;
        run.setRows({{0, roomRecord("001", 1)}});
        run.firstPaneAt(false, c.width, c.height);
        frmstatusg& w = run.room();
        ASSERT_TRUE(w.SSPanel1.has(1));
        SSPanel* panel = w.SSPanel1[1];
        EXPECT_EQ(panel->Height(), c.height);
        EXPECT_EQ(panel->Width(), c.width);
        QWidget* box = w.lblChan[1]->parentWidget();
        EXPECT_EQ(box->objectName(), c.inner);
        EXPECT_EQ(box->parentWidget(), panel);
        for (const char* other : {"sspnlStatus1", "sspnlStatus2", "sspnlStatus3"}) {
            platform::ControlArray<SSPanel>& a = QLatin1String(other) == "sspnlStatus1"   ? w.sspnlStatus1
                                                 : QLatin1String(other) == "sspnlStatus2" ? w.sspnlStatus2
                                                                                          : w.sspnlStatus3;
            // Only the array of the chosen layout may have an element 1. The other two boxes must
            // not be made at all, not merely hidden.
            EXPECT_EQ(a.has(1), QLatin1String(other) == c.inner) << other;
        }
        EXPECT_EQ(w.lblUser[1]->pos(), c.user);
        EXPECT_EQ(w.lblAlm[1]->pos(), c.alm);
        const int panelWidth = platform::pixels(c.width), panelHeight = platform::pixels(c.height);
        // Centred in twips: (pane - box) / 2.
        const double boxWidth = platform::toTwips(box->width()), boxHeight = platform::toTwips(box->height());
        EXPECT_EQ(box->x(), platform::pixels((c.width - boxWidth) / 2));
        EXPECT_EQ(box->y(), platform::pixels((c.height - boxHeight) / 2));
        if (c.width < 2535) {
            // For a box 2535 twips wide in a pane of 1935, the offset is (1935 - 2535) / 2 = -300
            // twips, or 20 pixels at 15 twips each. The same 20 pixels must stick out on the
            // right.
            EXPECT_EQ(-box->x(), box->x() + box->width() - panelWidth);
        }
        // The panel fills its pane once the window is on screen.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->parentWidget(), w.SSSplitter1[0]->paneWidget(0));
        EXPECT_EQ(panel->size(), w.SSSplitter1[0]->paneWidget(0)->size());
        // One pixel of tolerance, because the splitter shares out whole pixels while the layout
        // was given in twips.
        EXPECT_NEAR(panel->height(), panelHeight, 1);
    }
}

TEST(RoomPanels, RoomsTextPanesNamesAndRepairs) {
    Graphic run;
    setDescription(run, 5, "Freezr");
    setDescription(run, 100, "Dock");
    // Each row tries a different record: a named room, two text-only panes (channel 000), a
    // channel that is no number, two used values other than "1", and a room in a later pane. Rows
    // 0 to 3 are tab 0, rows 4 to 7 are tab 1.
    run.setRows({{0, roomRecord("005", 1)},
                 {1, roomRecord("000", 2, "Blank", "65535")},
                 {2, roomRecord("000", 3, "Isle")},
                 {3, roomRecord("ab", 4)},
                 {4, {{room_pane_used, "0"}, {room_pane_panel, "9"}}},
                 {5, {{room_pane_used, "yes"}, {room_pane_panel, "9"}}},
                 {6, roomRecord("100", 6)}});
    frmstatusg& w = run.room();
    EXPECT_TRUE(run.program.ui.boxes.empty());

    // A room: name from its set point row, placeholders, the five marks, the panel's tool tip.
    SSPanel* room = w.SSPanel1[1];
    EXPECT_EQ(w.SSSplitter1[0]->control(0), room);
    // A panel built from a stored record is tagged like one from the set-up dialog, but with OLD,
    // so that temp_panel_setup can write it back unchanged.
    EXPECT_EQ(room->Tag, "OLD005Blank");
    EXPECT_EQ(room->Caption(), "");
    EXPECT_EQ(room->BackColor(), 12632256);
    EXPECT_EQ(room->toolTip(), "Click on Room Name to display this channels set points");
    EXPECT_EQ(w.lblChan[1]->text(), "Freezr");
    for (auto* l : {w.lblUser[1], w.lblAsoc1[1], w.lblAsoc2[1], w.lblAsoc3[1]}) EXPECT_EQ(l->text(), "????");
    const QStringList marks = {"LIQ", "SUC", "FAN", "DEF", "ALM"};
    int n = 0;
    for (auto* l : {w.lblLiq[1], w.lblSuc[1], w.lblFan[1], w.lblDef[1], w.lblAlm[1]}) {
        EXPECT_EQ(l->text(), marks[n++]);
        EXPECT_FALSE(l->isHidden());
    }
    EXPECT_EQ(w.lblChan[1]->property("WhatsThisHelpID").toInt(), 18676);
    EXPECT_EQ(w.lblAlm[1]->property("WhatsThisHelpID").toInt(), 18675);
    EXPECT_EQ(w.lblChan[1]->font().bold(), true);
    EXPECT_EQ(w.lblChan[1]->toolTip(), "The user name for the channel (room), (left click to display this channels set points).");

    // Text-only panes: a coloured box with its text or none, no tool tip, nothing inside.
    EXPECT_EQ(w.SSPanel1[2]->Caption(), "");
    EXPECT_EQ(w.SSPanel1[2]->BackColor(), 65535);
    EXPECT_EQ(w.SSPanel1[3]->Caption(), "Isle");
    for (int i : {2, 3}) {
        EXPECT_EQ(w.SSPanel1[i]->toolTip(), "");
        EXPECT_FALSE(w.lblChan.has(i));
        EXPECT_TRUE(w.SSPanel1[i]->findChildren<QWidget*>().isEmpty());
    }

    // A channel that is no number: a room panel with placeholders, the record repaired.
    EXPECT_TRUE(w.lblChan.has(4));
    EXPECT_EQ(w.lblChan[4]->text(), "????");
    EXPECT_EQ(run.cell(3, room_pane_channel).toString(), "000");

    // "0" and other texts leave the pane empty.
    EXPECT_EQ(w.SSSplitter1[1]->control(0), nullptr);
    EXPECT_EQ(w.SSSplitter1[1]->control(1), nullptr);
    EXPECT_FALSE(w.SSPanel1.has(9));
    EXPECT_EQ(run.cell(5, room_pane_used).toString(), "yes");

    EXPECT_EQ(w.lblChan[6]->text(), "Dock");
    EXPECT_EQ(w.SSSplitter1[1]->control(2), w.SSPanel1[6]);
    // Null used cells became "0", through row 200.
    EXPECT_EQ(run.cell(7, room_pane_used).toString(), "0");
    EXPECT_EQ(run.cell(200, room_pane_used).toString(), "0");
}

TEST(RoomPanels, APaneThatCannotBeBuiltStaysEmptyAndTheRestAreBuilt) {
    Graphic run;
    setDescription(run, 8, "Chill");
    run.setRows({{0, roomRecord("001", 1)},
                 {1, roomRecord("002", 0)},                    // the template's index
                 {2, roomRecord("003", 1)},                    // already in use
                 {3, roomRecord("004", 7, "Blank", "red")},    // no colour
                 {4, roomRecord("300", 8)},                    // no such channel: built, not named
                 {5, roomRecord("008", 9)}});
    frmstatusg& w = run.room();
    EXPECT_TRUE(run.program.ui.boxes.empty());
    EXPECT_EQ(w.SSSplitter1[0]->control(0), w.SSPanel1[1]);
    // The three failures leave their own panes empty without a message, and the walk goes on: rows
    // 4 and 5 are still built in tab 1. Row 2 must not disturb panel 1 either, whose index it
    // repeats.
    for (int k : {1, 2, 3}) EXPECT_EQ(w.SSSplitter1[0]->control(k), nullptr) << k;
    EXPECT_FALSE(w.SSPanel1.has(7));
    // The colour fails for panel 7 after its index was found free, so nothing of it may remain:
    // neither the panel nor its labels.
    EXPECT_FALSE(w.lblChan.has(7));
    EXPECT_EQ(w.SSSplitter1[1]->control(0), w.SSPanel1[8]);
    EXPECT_EQ(w.lblChan[8]->text(), "????");
    EXPECT_EQ(w.SSSplitter1[1]->control(1), w.SSPanel1[9]);
    EXPECT_EQ(w.lblChan[9]->text(), "Chill");
    // The panes left empty are stored as empty the next time the records are written.
    w.temp_panel_setup();
    EXPECT_EQ(run.cell(1, room_pane_used).toString(), "0");
    EXPECT_EQ(run.cell(5, room_pane_channel).toString(), "008");
}

// ---------------------------------------------------------------- plant-room indicators

// Layouts through the window: the pane laid out at the size wanted, the indicator built in it
// from the set points, drawn larger in proportion as far as 90 % of the pane holds it (never
// smaller than designed), and centred.
TEST(PlantPanels, CompressorLaidOutByThePaneItFills) {
    // The sizes and positions are those of the design in twips, before enlarging. The zoom is 0.9
    // times the smaller of the two ratios pane / box, but at least 1. In the third case 5700 / 750
    // = 7.6 is smaller than 3900 / 458 = 8.5, which gives 6.84. In the last, 2300 / 2196 * 0.9 is
    // about 0.94, so it stays at 1.
    struct Case {
        int type, equalizer;
        double width, height;
        QSizeF box;                     // twips of the inner panel as designed
        std::map<int, QPointF> stages;  // twips inside it as designed
        double zoom;
    };
    const Case cases[] = {
        {7, 5, 6000, 1500, {1500, 1070}, {{8, {0, 254}}, {5, {0, 866}}, {4, {780, 254}}, {1, {780, 866}}}, 1500.0 / 1070 * 0.9},
        {2, 0, 6000, 815, {2196, 458}, {{3, {0, 254}}, {1, {1464, 254}}}, 815.0 / 458 * 0.9},
        // A pane of 380 x 260 pixels: the one-stage compressor fills it, not 50 x 45 pixels of it.
        {0, 0, 5700, 3900, {750, 458}, {{1, {0, 254}}}, 5700.0 / 750 * 0.9},
        // A pane the design fits only just: drawn as designed.
        {2, 0, 2300, 500, {2196, 458}, {{3, {0, 254}}, {1, {1464, 254}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Graphic run;
        {
            auto db = platform::Database::Open(run.unitFile());
            platform::Recordset rs(db, QStringLiteral("setpoints"));
            // Compressor 001 is described by the first set point row, so its type and equalizer go
            // there. They must be stored before the window opens, since the indicator is built
            // from them.
            rs.MoveFirst();
            rs.Edit();
            rs.setField(165, c.type);
            rs.setField(167, c.equalizer);
            rs.Update();
        }
        run.setRows({{0, {{plant_pane_kind, "1"}, {plant_pane_number, "001"}, {plant_pane_panel, "1"},
                          {plant_pane_backcolor, "12632256"}, {plant_pane_caption, "Blank"}}}});
        run.firstPaneAt(true, c.width, c.height);
        frmstatuspg& w = run.plant();
        ASSERT_TRUE(w.sspnlStatus1.has(1));
        SSPanel* panel = w.SSPanel1[1];
        EXPECT_EQ(panel->Height(), c.height);
        SSPanel* box = w.sspnlStatus1[1];
        EXPECT_EQ(box->parentWidget(), panel);
        // Only the drawn size follows the zoom exactly. The widget itself may be larger, because
        // labels need whole pixels and room for their text, so the screen size is checked as a
        // lower limit.
        const QSizeF drawn = c.box * c.zoom;
        // The drawn size; on screen at least that, and every label inside it whole, its text too.
        EXPECT_NEAR(box->Width(), drawn.width(), 1e-6);
        EXPECT_NEAR(box->Height(), drawn.height(), 1e-6);
        EXPECT_EQ(box->size().expandedTo(QSize(platform::pixels(drawn.width()), platform::pixels(drawn.height()))), box->size());
        for (QLabel* l : box->findChildren<QLabel*>()) {
            EXPECT_TRUE(box->rect().contains(l->geometry())) << l->objectName().toStdString();
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->objectName().toStdString();
        }
        EXPECT_TRUE(panel->rect().contains(QRect(box->pos(), box->size())));
        // Centring starts from the drawn size, not from the possibly larger widget, so the
        // widget's extra pixels do not shift the box.
        EXPECT_EQ(box->pos(), QPoint(platform::pixels(plant::centred(c.width, drawn.width())),
                                     platform::pixels(plant::centred(c.height, drawn.height()))));
        for (const auto& [stage, at] : c.stages) {
            QLabel* l = w.label(plant::compStage(stage), 1);
            ASSERT_TRUE(l) << stage;
            EXPECT_EQ(l->parentWidget(), box);
            // Label positions grow by the same factor as the box. In the first case stage 5 at 866
            // twips from the top is drawn at about 866 * 1.26 = 1093.
            EXPECT_EQ(l->pos(), QPoint(platform::pixels(at.x() * c.zoom), platform::pixels(at.y() * c.zoom))) << stage;
        }
        EXPECT_EQ(w.label(plant::CompSe, 1) != nullptr, c.equalizer != 0);
        if (c.type < 7) {
            // Type n has n + 1 stages, so stage n + 2 is the first that must be absent: for type 2
            // that is stage 4. Type 7 already uses stage 8 and is left out of this check.
            EXPECT_EQ(w.label(plant::compStage(c.type + 2), 1), nullptr);
        }
    }
}
