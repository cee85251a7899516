// The room's set point sheet opened from a room name of the graphic window.
#include "tests/setup/SetupFixture.h"

// ---------------------------------------------------------------- the set point sheet

TEST(RoomSheet, NameClickedOpensThatRoomsSheet) {
    Site s;
    s.setDescription(33, "Dairy");
    s.setDescription(7, "Meat");
    s.writeLayout(1, row(5));
    // Tab 2, pane 1 is row 4 + 5 = 9.
    s.setRows({{9, roomRecord("033", 4)}, {10, roomRecord("007", 5)}, {0, roomRecord("002", 1)}});
    frmstatusg& w = s.room();
    w.tabMain->setTab(2);
    QCoreApplication::processEvents();
    // Text3 names another pane: the sheet still takes the room clicked.
    hover(w.SSSplitter1[2]->paneWidget(3));
    EXPECT_EQ(w.Text3->text(), "4");
    press(w.lblChan[4], Qt::LeftButton);
    frmcurset* sheet = s.forms().find<frmcurset>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(w.sheet_channel, 33);
    EXPECT_EQ(w.sheet_title, "Dairy");
    EXPECT_EQ(sheet->windowTitle(), "Dairy  Set Points");
    EXPECT_TRUE(w.sheet_open);
    EXPECT_EQ(sheet->channel, 33);

    // A second room closes the first sheet and opens its own.
    press(w.lblChan[5], Qt::LeftButton);
    frmcurset* second = s.forms().find<frmcurset>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, sheet);
    EXPECT_EQ(second->channel, 7);
    EXPECT_EQ(second->windowTitle(), "Meat  Set Points");

    // After a switch by keyboard the room on the new tab still opens its own sheet.
    w.tabMain->bar()->setFocus();
    QTest::keyClick(w.tabMain->bar(), Qt::Key_Left);
    QTest::keyClick(w.tabMain->bar(), Qt::Key_Left);
    ASSERT_EQ(w.tabMain->Tab(), 0);
    press(w.lblChan[1], Qt::LeftButton);
    ASSERT_NE(s.forms().find<frmcurset>(), nullptr);
    EXPECT_EQ(s.forms().find<frmcurset>()->channel, 2);
    // Right and middle presses, and presses in set-up mode, open nothing.
    s.forms().Unload<frmcurset>();
    press(w.lblChan[1], Qt::RightButton);
    EXPECT_EQ(s.forms().find<frmcurset>(), nullptr);
    enterSetup(w);
    press(w.lblChan[1], Qt::LeftButton);
    EXPECT_EQ(s.forms().find<frmcurset>(), nullptr);
    EXPECT_FALSE(menuShown(s));
}
