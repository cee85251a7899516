// The pane popup menu of the graphic windows in set-up: which press shows it, the items
// it enables, splits, removals and deletes with the pane records they rewrite.
#include "tests/setup/SetupFixture.h"

// ---------------------------------------------------------------- the popup menu

TEST(PaneMenu, MouseTableOfTheRoomWindow) {
    Site s;
    // Panel 1 shows a channel and panel 2 only a text, so both kinds of filled pane are pressed;
    // the panes after them stay empty.
    s.setRows({{0, roomRecord("001", 1)}, {1, roomRecord("000", 2, "Isle")}});
    frmstatusg& w = s.room();
    // One place to press and the menu expected there. In the state string the third digit is the
    // removal and the last the delete; the other three, the splits and the fill, go on and off
    // together in these rows.
    struct Case {
        const char* control;
        QWidget* widget;
        const char* setupRight;  // menu states after a right press in set-up mode, "" for no menu
    };
    // The label's parent is reached through the label, to press the panel's inner surface rather
    // than one of its labels.
    const QWidget* inner = w.lblChan[1]->parentWidget();
    const Case cases[] = {
        {"SSPanel1", w.SSPanel1[1], "00001"},
        {"inner panel", const_cast<QWidget*>(inner), "00001"},
        {"lblChan", w.lblChan[1], "00001"},
        {"lblUser", w.lblUser[1], "11010"},
        {"lblAsoc1", w.lblAsoc1[1], "00001"},
        {"lblAsoc3", w.lblAsoc3[1], "00001"},
        {"lblLiq", w.lblLiq[1], "00001"},
        {"lblAlm", w.lblAlm[1], "00001"},
        {"text-only panel", w.SSPanel1[2], "00001"},
        {"empty pane", w.SSSplitter1[0]->paneWidget(2), "11110"},
    };
    // Normal mode: no button pops anything up.
    for (const Case& c : cases)
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (QLatin1String(c.control) == "lblChan" && b == Qt::LeftButton) continue;  // the sheet
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s)) << c.control << " " << int(b);
        }
    // The table's widget pointers were taken in normal mode and are used again below, so entering
    // set-up must keep the same widgets.
    enterSetup(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s));
        }
        press(c.widget, Qt::RightButton);
        ASSERT_TRUE(menuShown(s));
        EXPECT_EQ(menuStates(s), c.setupRight);
        // The menu is closed after each row; if left open, it would make the next row's left press
        // look as if it had shown one.
        closeMenu(s);
    }
    EXPECT_TRUE(s.titles().isEmpty());
}

TEST(PaneMenu, MouseTableOfThePlantRoomWindow) {
    Site s;
    threeIndicators(s, 2, 4);
    // The cast gives access to the plant window's own status panels and to label(), which the
    // common window type is not used for here.
    auto& w = static_cast<frmstatuspg&>(s.open(true));
    // Menu and tracking are separate columns because one does not follow from the other: lblCompS
    // tracks a move but shows no menu, while lblCond shows a menu but tracks nothing. The pane is
    // the number shown in Text3, counted from 1.
    struct Case {
        const char* control;
        QWidget* widget;
        const char* setupRight;  // menu states after a right press in set-up mode, "" for no menu
        const char* pane;        // pane tracked by a move over it, "" when a move runs nothing
        int panel;
    };
    const auto at = [&w](plant::Label l, int i) -> QWidget* { return w.label(l, i); };
    const Case cases[] = {
        {"SSPanel1", w.SSPanel1[1], "00001", "1", 1},
        {"sspnlStatus1", w.sspnlStatus1[1], "00001", "1", 1},
        {"sspnlStatus2", w.sspnlStatus2[2], "00001", "2", 2},
        {"sspnlStatus3", w.sspnlStatus3[3], "00001", "3", 3},
        {"lblComp", at(plant::Comp, 1), "11010", "1", 1},
        {"lblCompS", at(plant::CompS, 1), "", "1", 1},
        {"lblCompS2", at(plant::CompS2, 1), "", "", 1},
        {"lblCompS3", at(plant::CompS3, 1), "", "", 1},
        {"lblCompSe", at(plant::CompSe, 1), "", "", 1},
        {"lblCond", at(plant::Cond, 2), "00001", "", 2},
        {"lblCondS", at(plant::CondS, 2), "", "2", 2},
        {"lblCondS2", at(plant::CondS2, 2), "", "", 2},
        {"lblCondS4", at(plant::CondS4, 2), "", "", 2},
        {"lblbnk", at(plant::Bnk, 3), "", "", 3},
        {"lblSucP", at(plant::SucP, 3), "00001", "3", 3},
        {"lblDisP", at(plant::DisP, 3), "00001", "3", 3},
        {"lblLiqP", at(plant::LiqP, 3), "00001", "3", 3},
        {"lblLiq", at(plant::Liq, 3), "00001", "3", 3},
    };
    // A hidden label could pass the rows that expect no menu and no tracking without testing
    // anything.
    for (const Case& c : cases) ASSERT_TRUE(c.widget && c.widget->isVisible()) << c.control;
    // A move over the empty fourth pane first, so a move that runs nothing leaves it standing.
    const auto track = [&](const Case& c) {
        // Pane index 3 shows as "4", and panel_under_mouse is then set to 0. No row expects either
        // value for a tracked move, so whatever is left standing shows that the move ran nothing.
        hover(w.SSSplitter1[0]->paneWidget(3));
        ASSERT_EQ(w.Text3->text(), "4");
        w.panel_under_mouse = 0;
        hover(c.widget);
        const bool tracked = *c.pane != 0;
        EXPECT_EQ(w.Text3->text(), tracked ? QString::fromLatin1(c.pane) : QStringLiteral("4"));
        EXPECT_EQ(w.panel_under_mouse, tracked ? c.panel : 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        track(c);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s)) << int(b);
        }
    }
    // Tracking is the same in both modes and is checked again; only the right press changes, and
    // only for the rows that name a menu.
    enterSetup(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        track(c);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
            press(c.widget, b);
            EXPECT_FALSE(menuShown(s));
        }
        press(c.widget, Qt::RightButton);
        EXPECT_EQ(menuShown(s), *c.setupRight != 0);
        if (menuShown(s)) {
            EXPECT_EQ(menuStates(s), c.setupRight);
        }
        closeMenu(s);
    }
    EXPECT_TRUE(s.titles().isEmpty());
}

TEST(PaneMenu, RemovalFollowsThePaneCountOfTheCurrentTab) {
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "plant" : "room");
        Site s;
        // The room's layout files start at 0 and the plant's at 5, so files 2 and 7 are both the
        // tab with index 2. It gets a single pane, while tab 0 keeps its default four.
        s.writeLayout(plant ? 7 : 2, row(1));
        GraphicWindow& w = s.open(plant);
        enterSetup(w);
        w.tabMain->setTab(2);
        press(w.SSSplitter1[2]->paneWidget(0), Qt::RightButton);
        // The only pane of a tab can be split or filled but not removed, so the third digit is 0.
        EXPECT_EQ(menuStates(s), "11010");
        closeMenu(s);
        // Back on a tab with four panes the removal is offered again: the count comes from the tab
        // shown, not from the one pressed before.
        w.tabMain->setTab(0);
        press(w.SSSplitter1[0]->paneWidget(3), Qt::RightButton);
        EXPECT_EQ(menuStates(s), "11110");
        closeMenu(s);
    }
}

TEST(PaneMenu, SplitRenumbersAndRewritesTheRecords) {
    Site s;
    s.writeLayout(0, row(3));
    s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}, {2, roomRecord("007", 3)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    PaneSplitter* sp = w.SSSplitter1[0];
    // Split the second pane: the new pane comes after it, the panel stays in the first half.
    paneCommand(s, w, 1, &frmMenu::mnuSplitHT);
    EXPECT_EQ(names(sp), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(sp->control(1), w.SSPanel1[2]);
    EXPECT_EQ(sp->control(2), nullptr);
    EXPECT_EQ(sp->control(3), w.SSPanel1[3]);
    // The second pane is now two panes one above the other.
    const QRectF upper = sp->paneRect(1, QSizeF(sp->size())), lower = sp->paneRect(2, QSizeF(sp->size()));
    // An equal x with a smaller y means the halves are stacked, the older pane on top.
    EXPECT_DOUBLE_EQ(upper.x(), lower.x());
    EXPECT_LT(upper.y(), lower.y());
    EXPECT_EQ(s.cell(1, room_pane_channel).toString(), "006");
    // The new pane gets an unused row of its own, and the rows after it move down by one: channel
    // 007 goes from row 2 to row 3, and its pane name becomes "4".
    EXPECT_EQ(s.cell(2, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(3, room_pane_channel).toString(), "007");
    EXPECT_EQ(s.cell(3, room_pane_name).toString(), "4");

    // Vertical: side by side.
    paneCommand(s, w, 2, &frmMenu::mnuSplitVL);
    EXPECT_EQ(names(sp), QStringList({"1", "2", "3", "4", "5"}));
    const QRectF left = sp->paneRect(2, QSizeF(sp->size())), right = sp->paneRect(3, QSizeF(sp->size()));
    EXPECT_DOUBLE_EQ(left.y(), right.y());
    EXPECT_LT(left.x(), right.x());
    EXPECT_EQ(s.cell(4, room_pane_channel).toString(), "007");
}

TEST(PaneMenu, RemovingDownToOnePane) {
    Site s;
    s.writeLayout(0, row(3));
    // Rows count the panes through the tabs in order. Tab 0 has three panes, rows 0 to 2, so row 4
    // is the second pane of tab 1 and shows whether removals also move the records of later tabs.
    s.setRows({{1, roomRecord("006", 2)}, {4, roomRecord("007", 3)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    PaneSplitter* sp = w.SSSplitter1[0];
    // A filled pane offers no removal.
    press(w.lblAsoc1[2], Qt::RightButton);
    EXPECT_FALSE(menu(s)->mnuRemovePane->isEnabled());
    closeMenu(s);
    // Pane 0 is empty, so it can go; panel 2 then moves from pane 1 to pane 0 along with its
    // record.
    paneCommand(s, w, 0, &frmMenu::mnuRemovePane);
    EXPECT_EQ(names(sp), QStringList({"1", "2"}));
    EXPECT_EQ(sp->control(0), w.SSPanel1[2]);
    // Every row moved up by one: 2 + 4 * 4 = 18 panes, the tail emptied.
    EXPECT_EQ(s.cell(0, room_pane_channel).toString(), "006");
    EXPECT_EQ(s.cell(3, room_pane_channel).toString(), "007");
    EXPECT_EQ(s.cell(4, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(18, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(18, room_pane_name).toString(), "");
    // The second removal leaves 17 panes, rows 0 to 16, so row 17 is now the one to be emptied.
    // Row 0 lies before the removed pane and keeps its channel.
    paneCommand(s, w, 1, &frmMenu::mnuRemovePane);
    EXPECT_EQ(names(sp), QStringList({"1"}));
    EXPECT_FALSE(menu(s)->mnuRemovePane->isEnabled());
    EXPECT_EQ(s.cell(0, room_pane_channel).toString(), "006");
    EXPECT_EQ(s.cell(17, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(17, room_pane_channel).toString(), "");
}

TEST(PaneMenu, TwoHundredPanesRefuseAnotherSplit) {
    Site s;
    // 40 panes in each of the five tabs make exactly 200, the limit. The last pane is 4 * 40 + 39
    // = row 199, the row given a record below.
    for (int file = 0; file < kTabs; ++file) s.writeLayout(file, row(40));
    s.setRows({{0, roomRecord("005", 1)}, {199, roomRecord("009", 2)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    w.tabMain->setTab(4);
    PaneSplitter* sp = w.SSSplitter1[4];
    ASSERT_EQ(sp->control(39), w.SSPanel1[2]);
    paneCommand(s, w, 39, &frmMenu::mnuSplitHT);
    ASSERT_EQ(s.titles(), QStringList{"To Many Splits"});
    EXPECT_EQ(s.program.ui.boxes[0].text(),
              "Cannot have more than a total of 200 panes in combined tabes.\r\n"
              "Delete panes from any tab (eg. rooms 21 to 40), then insert new panes.");
    // The refusal must come before anything is changed: pane count, panels and records are as they
    // were.
    EXPECT_EQ(sp->paneCount(), 40);
    EXPECT_EQ(sp->control(39), w.SSPanel1[2]);
    EXPECT_EQ(w.SSSplitter1[0]->control(0), w.SSPanel1[1]);
    EXPECT_EQ(s.cell(199, room_pane_channel).toString(), "009");
    // Another window's panes do not count: after a removal the split goes through.
    paneCommand(s, w, 0, &frmMenu::mnuRemovePane);
    // The removal brought the total to 199 and panel 2 to pane 38, so this split reaches 200
    // again, which is still allowed. The panel stays in the first half, and its record is row 4 *
    // 40 + 38 = 198.
    paneCommand(s, w, 38, &frmMenu::mnuSplitVL);
    EXPECT_EQ(sp->paneCount(), 40);
    EXPECT_EQ(s.titles().size(), 1);
    EXPECT_EQ(sp->control(38), w.SSPanel1[2]);
    EXPECT_EQ(s.cell(198, room_pane_channel).toString(), "009");
}

TEST(PaneMenu, DeleteTakesOutThePanelPressed) {
    Site s;
    s.setRows({{0, roomRecord("005", 1)}, {1, roomRecord("006", 2)}});
    frmstatusg& w = s.room();
    enterSetup(w);
    // The mouse last moved over panel 2, the press is on panel 1's alarm mark.
    hover(w.lblAlm[2]);
    // Confirms that the tracked panel really is the other one; otherwise the delete below could
    // hit the right panel by chance.
    EXPECT_EQ(w.panel_under_mouse, 2);
    press(w.lblAlm[1], Qt::RightButton);
    choose(s, menu(s)->mnudeleteroom);
    // The pane itself stays, only empty. The panel is hidden and handed back to the window as its
    // parent, not destroyed.
    EXPECT_EQ(w.SSSplitter1[0]->control(0), nullptr);
    EXPECT_TRUE(w.SSPanel1[1]->isHidden());
    EXPECT_EQ(w.SSPanel1[1]->parentWidget(), &w);
    EXPECT_EQ(w.SSSplitter1[0]->control(1), w.SSPanel1[2]);
    EXPECT_EQ(s.cell(0, room_pane_used).toString(), "0");
    EXPECT_EQ(s.cell(0, room_pane_channel).toString(), "");
    // Unlike a removal, a delete clears the record in place and moves no rows, so channel 006
    // stays in row 1.
    EXPECT_EQ(s.cell(1, room_pane_channel).toString(), "006");
}
