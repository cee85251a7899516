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

using testing_support::Program;
using testing_support::ProgramFolder;
using namespace graphics;

namespace {

using Cells = std::map<int, QVariant>;

// A started program with unit 1 selected; the frame at a fixed size.
struct Graphic {
    explicit Graphic(const QString& id = QStringLiteral("1")) : program(folder.path()), id(id) {
        folder.addUnit(id, QStringLiteral("Demo Unit"));
        program.forms->Load<frmSplash>();
        if (id != QLatin1String("1")) selection().Text1[0]->setText(id);
        frame().resize(1200, 900);
    }
    Forms& forms() { return *program.forms; }
    MDIForm1& frame() { return *program.forms->find<MDIForm1>(); }
    ccForm1& selection() { return *program.forms->find<ccForm1>(); }
    frmstatusg& room() {
        frame().mnustatusgon_Click();
        return *forms().find<frmstatusg>();
    }
    frmstatuspg& plant() {
        frame().mnustatuspgon_Click();
        return *forms().find<frmstatuspg>();
    }
    QString unitFile() const { return folder.file(QStringLiteral("t-%1.mdb").arg(id)); }
    // Writes cells of info rows (by position) in one go.
    void setRows(const std::map<int, Cells>& rows) {
        auto db = platform::Database::Open(unitFile());
        platform::Recordset rs(db, QStringLiteral("info"));
        db->BeginTrans();
        for (const auto& [row, cells] : rows) {
            rs.setAbsolutePosition(row);
            rs.Edit();
            for (const auto& [column, value] : cells) rs.setField(column, value);
            rs.Update();
        }
        db->CommitTrans();
    }
    QVariant cell(int row, int column) { return folder.info(id, row, column); }
    void writeLayout(int file, const PaneNode& root) {
        ASSERT_TRUE(saveLayoutFile(folder.file(QStringLiteral("s%1-%2.slf").arg(file).arg(id)), root));
    }

    ProgramFolder folder;
    Program program;
    QString id;
};

}  // namespace


// ---------------------------------------------------------------- opening a window

TEST(GraphicWindows, OpenOnANewUnitDatabaseStoresTheDefaults) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Graphic run;
        GraphicWindow& w = plant ? static_cast<GraphicWindow&>(run.plant()) : run.room();
        EXPECT_TRUE(run.program.ui.boxes.empty()) << run.program.ui.titles().join(",").toStdString();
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
        EXPECT_EQ(w.SSPanel1.count(), 1);
    }
}

TEST(GraphicWindows, SettingsCellsAsTheLoadReadsThem) {
    struct Case {
        const char* what;
        QVariant refresh;
        QString expectRefresh;
        QVariant storedRefresh;  // invalid: unchanged
    };
    const Case cases[] = {
        {"9", 9, "10", 10},      {"121", 121, "10", 10}, {"Null", QVariant(), "10", 10}, {"x", "x", "10", 10},
        {"10.5", "10.5", "10", 10}, {"10", 10, "10", QVariant()}, {"120", "120", "120", QVariant()},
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
            EXPECT_EQ(stored.toString(), c.storedRefresh.isValid() ? c.storedRefresh.toString() : c.refresh.toString());
            EXPECT_TRUE(run.program.ui.boxes.empty());
        }
}

TEST(GraphicWindows, TabCaptionsBarWidthAndCaption) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Graphic run(QStringLiteral("12"));
        const int column = plant ? plant_graphic_tab_caption : room_graphic_tab_caption;
        run.setRows({{0, {{column, "Blank"}}}, {1, {{column, "blank"}}}, {2, {{column, "Cold rooms"}}}, {4, {{column, "Blank"}}}});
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
        EXPECT_EQ(w.layoutFile(2), run.folder.file(plant ? "s7-12.slf" : "s2-12.slf"));
    }
}

TEST(GraphicWindows, PollingButtonsFollowThePort) {
    for (bool plant : {false, true})
        for (bool open : {false, true}) {
            SCOPED_TRACE(std::string(plant ? "plant " : "room ") + (open ? "open" : "closed"));
            Graphic run;
            run.forms().link.port_open = open;
            GraphicWindow& w = plant ? static_cast<GraphicWindow&>(run.plant()) : run.room();
            QPushButton* stop = plant ? run.forms().find<frmstatuspg>()->stopstatus : run.forms().find<frmstatusg>()->stopstatus;
            // The plant-room window opens as if it were polling while connected.
            EXPECT_EQ(stop->isEnabled(), plant && open);
            EXPECT_EQ(w.nowstatus->isEnabled(), open);
            EXPECT_EQ(w.startstatus->isEnabled(), open);
            EXPECT_TRUE(w.printgraph->isEnabled());
            EXPECT_TRUE(w.cmdSetup->isEnabled());
            EXPECT_FALSE(w.Timer20->Enabled());
        }
}

TEST(GraphicWindows, FirstPollWaitsWhileAnotherWindowPolledRecently) {
    Graphic run;
    run.forms().link.port_open = true;
    run.forms().link.poll_pending = true;
    frmstatusg& w = run.room();
    EXPECT_TRUE(w.Timer20->Enabled());
    EXPECT_EQ(w.Timer20->Interval(), 8000);
    run.program.clock.advance(8000);
    EXPECT_FALSE(w.Timer20->Enabled());
}

TEST(GraphicWindows, CurrentTabFollowsMouseAndKeyboard) {
    Graphic run;
    frmstatusg& w = run.room();
    QTabBar* bar = w.tabMain->bar();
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
    QFile::remove(run.unitFile());
    run.room();
    ASSERT_EQ(run.program.ui.boxes.size(), 1u);
    EXPECT_EQ(run.program.ui.boxes[0].title, "No DataBase");
    EXPECT_EQ(run.program.ui.boxes[0].text(),
              "There must be a database for this Frostrel ID number,\r\npreferably in the same directory as the "
              "program.\r\nGo to the start up window and add a new Frostrel.\r\nThis program will end");
    EXPECT_TRUE(run.program.ui.dialogs.empty());
    EXPECT_TRUE(run.program.ui.ended());
}

TEST(GraphicWindows, DamagedSettingsTableEndsInDataBaseInvalid) {
    Graphic run;
    // An info table too short for the settings rows: the open itself fails.
    {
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
        w.info->setAbsolutePosition(33);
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
    run.frame().mnustatusgoff_Click();
    EXPECT_FALSE(run.frame().statusg_open);
    EXPECT_FALSE(run.frame().mnustatusgon->isChecked());
    EXPECT_TRUE(run.selection().formEnabled());
    EXPECT_TRUE(run.selection().subWindow()->isMaximized());
}

// ---------------------------------------------------------------- pane layouts

TEST(PaneLayouts, FileRoundTripKeepsTreeNamesAndSizes) {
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
    EXPECT_EQ(paneIndex(*back, "4"), 3);
}

TEST(PaneLayouts, AFailingTabGetsTheDefaultAndTheOthersLoad) {
    auto saved = [](int t) {
        std::vector<PaneNode> parts;
        for (int k = 0; k <= t; ++k) parts.push_back(PaneNode::pane(QString::number(k + 1)));
        if (parts.size() == 1) return parts.front();
        return PaneNode::split(SplitKind::Rows, parts);
    };
    auto nested = [](int depth) {
        QByteArray node = R"({"pane":"1"})";
        for (int i = 0; i < depth; ++i) node = R"({"split":"rows","sizes":[1,1],"parts":[)" + node + R"(,{"pane":"x"}]})";
        return node;
    };
    QByteArray many = R"({"format":"r48-pane-layout","version":1,"root":{"split":"rows","sizes":[)";
    QByteArray parts;
    for (int i = 0; i < 201; ++i) {
        many += i ? ",1" : "1";
        parts += QByteArray(i ? "," : "") + R"({"pane":")" + QByteArray::number(i + 1) + R"("})";
    }
    many += "],\"parts\":[" + parts + "]}}";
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
        for (int t = 0; t < kTabs; ++t) run.writeLayout(t, saved(t));
        const QString tab1 = run.folder.file("s1-1.slf");
        QFile::remove(tab1);
        if (c.content) {
            EXPECT_FALSE(fromJson(*c.content));
            QFile f(tab1);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.content);
        }
        if (c.unreadable) ASSERT_TRUE(QDir(run.folder.path()).mkdir("s1-1.slf"));
        frmstatusg& w = run.room();
        EXPECT_TRUE(run.program.ui.boxes.empty());
        for (int t = 0; t < kTabs; ++t)
            EXPECT_EQ(w.SSSplitter1[t]->layout(), t == 1 ? defaultLayout() : saved(t)) << t;
    }
}

TEST(PaneLayouts, SavedToTheUnitsFilesOfTheWindow) {
    Graphic run(QStringLiteral("12"));
    frmstatuspg& w = run.plant();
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
    const QRect pane4(s->paneWidget(3)->mapTo(s, QPoint(0, 0)), s->paneWidget(3)->size());
    w.read_pane_under_mouse(0, pane4.center().x(), pane4.center().y());
    EXPECT_EQ(w.mouse_pane_name, QVariant("4"));
    w.read_pane_under_mouse(0, -5, -5);
    EXPECT_EQ(w.mouse_pane_name, QVariant(0));
    // On the bar between the panes there is no pane either.
    const QRect pane1(s->paneWidget(0)->mapTo(s, QPoint(0, 0)), s->paneWidget(0)->size());
    w.read_pane_under_mouse(0, pane1.right() + 2, pane1.center().y());
    EXPECT_EQ(w.mouse_pane_name, QVariant(0));
}
