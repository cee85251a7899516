// The mouse over the panes and panels of a graphic window: the pane it tracks, and no
// tracking while a bar is dragged.
#include "tests/setup/SetupFixture.h"

// ---------------------------------------------------------------- pane tracking

TEST(PaneTracking, MovementsOverPanelsAndPanes) {
    Site s;
    s.setRows({{1, roomRecord("006", 1)}});
    frmstatusg& w = s.room();
    PaneSplitter* sp = w.SSSplitter1[0];
    hover(sp->paneWidget(2));
    EXPECT_EQ(w.Text3->text(), "3");
    hover(w.lblAsoc2[1]);
    EXPECT_EQ(w.Text3->text(), "2");
    EXPECT_EQ(w.mouse_pane_name.toString(), "2");
    EXPECT_EQ(w.panel_under_mouse, 1);
    // While a bar is dragged, only the panel under the mouse follows.
    enterSetup(w);
    QSplitterHandle* bar = nullptr;
    for (QSplitterHandle* h : sp->findChildren<QSplitterHandle*>())
        if (h->isVisible()) bar = h;
    ASSERT_NE(bar, nullptr);
    QTest::mousePress(bar, Qt::LeftButton);
    EXPECT_FALSE(w.pane_tracking);
    hover(sp->paneWidget(3));
    EXPECT_EQ(w.Text3->text(), "2");
    QTest::mouseRelease(bar, Qt::LeftButton);
    EXPECT_TRUE(w.pane_tracking);
    hover(sp->paneWidget(3));
    EXPECT_EQ(w.Text3->text(), "4");
}
