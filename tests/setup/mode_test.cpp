// Set-up mode of the graphic windows: entering and leaving it, the layouts saved on the way
// out, and a window closed while in set-up.
#include "tests/setup/SetupFixture.h"
#include "tests/support/LineProbe.h"

// ---------------------------------------------------------------- set-up mode

TEST(SetupMode, EnteringChangesTheControlsAndLeavingSavesAndReopens) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Site s;
        s.writeLayout(plant ? 6 : 1, row(3));
        // A text-only panel in the third pane of tab 1 (row 4 + 2).
        if (plant)
            s.setRows({{6, {{plant_pane_kind, "1"}, {plant_pane_number, "000"}, {plant_pane_panel, "1"},
                            {plant_pane_backcolor, "255"}, {plant_pane_caption, "Isle"}}}});
        else
            s.setRows({{6, roomRecord("000", 1, "Isle", "255")}});
        GraphicWindow& w = s.open(plant);
        enterSetup(w);
        EXPECT_EQ(w.cmdSetup->text(), "Save Setup and Exit");
        EXPECT_EQ(w.cmdSetup->toolTip(), "Save the setup to file");
        EXPECT_EQ(w.cmdTimeBase->text(), "");
        for (QWidget* c : {static_cast<QWidget*>(w.printgraph), static_cast<QWidget*>(w.nowstatus),
                           static_cast<QWidget*>(w.startstatus), static_cast<QWidget*>(w.Text1)})
            EXPECT_TRUE(c->isHidden());
        EXPECT_TRUE(w.findChild<QPushButton*>("stopstatus")->isHidden());
        for (QWidget* c : {static_cast<QWidget*>(w.colorSet), static_cast<QWidget*>(w.cmdTabNames),
                           static_cast<QWidget*>(w.sliBarWidth), static_cast<QWidget*>(w.Label1[0])})
            EXPECT_FALSE(c->isHidden());
        for (int t = 0; t < kTabs; ++t) {
            EXPECT_FALSE(w.SSSplitter1[t]->barLocked());
            EXPECT_EQ(w.SSSplitter1[t]->toolTip(), "Right click to display popup menu");
        }

        // A split on tab 1, then Save Setup and Exit.
        w.tabMain->setTab(1);
        paneCommand(s, w, 1, &frmMenu::mnuSplitVL);
        EXPECT_EQ(w.SSSplitter1[1]->paneCount(), 4);
        QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
        QCoreApplication::processEvents();
        GraphicWindow* again = s.window(plant);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, &w);
        EXPECT_FALSE(again->setupMode());
        EXPECT_EQ(again->cmdSetup->text(), "Setup Graphics");
        EXPECT_TRUE(again->colorSet->isHidden());
        EXPECT_TRUE(again->SSSplitter1[1]->barLocked());
        EXPECT_EQ(names(again->SSSplitter1[1]), QStringList({"1", "2", "3", "4"}));
        const auto saved = s.layoutFile(plant ? 6 : 1);
        ASSERT_TRUE(saved);
        EXPECT_EQ(paneCount(*saved), 4);
        // The panel moved one pane on, and one row down.
        EXPECT_EQ(again->SSSplitter1[1]->control(3), again->SSPanel1[1]);
        EXPECT_EQ(s.cell(7, plant ? plant_pane_name : room_pane_name).toString(), "4");
        EXPECT_EQ(s.cell(7, plant ? plant_pane_tab : room_pane_tab).toString(), "1");
        EXPECT_EQ(s.cell(6, plant ? plant_pane_name : room_pane_name).toString(), "");
        EXPECT_TRUE(s.titles().isEmpty()) << s.titles().join(",").toStdString();
    }
}

// Layouts that cannot be saved: the window says so, and the old layouts and the records written
// for them stay a pair; the window opens again as it was before the set-up.
TEST(SetupMode, LayoutsThatCannotBeSavedKeepTheOldPair) {
    Site s;
    for (int file = 0; file < kTabs; ++file) s.writeLayout(file, row(3));
    s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    paneCommand(s, w, 0, &frmMenu::mnuSplitVL);
    ASSERT_EQ(s.cell(2, room_pane_channel).toString(), "006");  // the records follow the split
    // Tab 3's file can no longer be replaced.
    ASSERT_TRUE(QFile::remove(s.folder.file(QStringLiteral("s3-1.slf"))));
    ASSERT_TRUE(QDir(s.folder.path()).mkdir(QStringLiteral("s3-1.slf")));
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(s.program.ui.boxes.size(), 1u);
    EXPECT_TRUE(s.program.ui.boxes[0].text().startsWith("Unexpected Error: ")) << s.program.ui.boxes[0].text().toStdString();
    const auto layout = s.layoutFile(0);
    ASSERT_TRUE(layout);
    EXPECT_EQ(paneCount(*layout), 3);
    EXPECT_EQ(s.cell(1, room_pane_channel).toString(), "006");
    EXPECT_NE(s.cell(2, room_pane_used).toString(), "1");
    frmstatusg* again = s.forms().find<frmstatusg>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->SSSplitter1[0]->paneCount(), 3);
    EXPECT_EQ(again->SSSplitter1[0]->control(1), again->SSPanel1[2]);
}

// ---------------------------------------------------------------- closed in set-up mode

TEST(SetupMode, ClosedAfterASplitKeepsEveryPanelInItsPane) {
    // And a new alarm reported on the line.
    std::vector<Closing> cases = roomWindowClosings();
    cases.push_back({"alm-new", [](Site& s) {
                         // As the program has it on a line; a notice read with no line is dropped.
                         LineProbe(s.forms()).setOpen(true);
                         ccForm1* sel = s.forms().find<ccForm1>();
                         LineProbe(sel).buffer() = "alm-new";
                         LineProbe(sel).dispatch();
                     }});
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.what);
        Site s;
        s.setDescription(5, "Five");
        s.setDescription(6, "Six");
        s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}});
        frmstatusg& w = s.room();
        enterSetup(w);
        paneCommand(s, w, 0, &frmMenu::mnuSplitVL);
        c.close(s);
        QCoreApplication::processEvents();
        ASSERT_EQ(s.forms().find<frmstatusg>(), nullptr);
        // The alarm log's upload holds the frame until it gives up on the absent line.
        for (int i = 0; i < 600 && s.forms().frameHeld(); ++i) {
            s.program.clock.advance(100);
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(s.forms().frameHeld());
        testing_support::clickDisconnect(s.frame());
        testing_support::flushDeletes();
        s.program.ui.boxes.clear();
        frmstatusg& again = s.room();
        PaneSplitter* sp = again.SSSplitter1[0];
        ASSERT_EQ(sp->paneCount(), 5);
        EXPECT_EQ(sp->control(0), again.SSPanel1[1]);
        EXPECT_EQ(sp->control(1), nullptr);
        EXPECT_EQ(sp->control(2), again.SSPanel1[2]);
        EXPECT_EQ(again.lblChan[2]->text(), "Six");
    }
}
