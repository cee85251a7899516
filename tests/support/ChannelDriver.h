#pragma once
// The channel window as its tests drive it: cells written through the window's own recordset,
// the tabs of its strips clicked as the operator clicks them.
#include "channels/display/channels.h"
#include "mainwindow/MDIForm1.h"
#include "tests/support/Harness.h"

#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace testing_support::channel {

// Writes one cell through the window's own recordset; the row shown stays.
inline void store(channels* w, int row, int column, const QVariant& v) {
    const int at = w->setpoints->AbsolutePosition();
    w->setpoints->setAbsolutePosition(row);
    w->setpoints->Edit();
    w->setpoints->setField(column, v);
    w->setpoints->Update();
    w->setpoints->setAbsolutePosition(at);
}

// The operator clicks a tab of a strip; a strip not on screen is brought there first.
inline void clickTab(Program& program, channels* w, QTabWidget* strip, int page) {
    QTabBar* bar = strip->tabBar();
    if (!bar->isVisible()) {
        program.forms->find<MDIForm1>()->show();
        w->showMaximized_();
    }
    const QRect r = bar->tabRect(page);
    ASSERT_TRUE(r.isValid()) << "tab " << page;
    QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
}

}  // namespace testing_support::channel
