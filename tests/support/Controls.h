#pragma once
// Controls as the operator reaches them: a button clicked with the mouse where it is on
// screen, the frame's toolbar buttons found by key.
#include "mainwindow/MDIForm1.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace testing_support {

// A click on a button the operator cannot see is a fault of the test, not a click.
inline void click(QAbstractButton* b) {
    if (!b || !b->isVisible()) {
        ADD_FAILURE() << "button \"" << (b ? b->text().toStdString() : std::string()) << "\" not on screen";
        return;
    }
    // An option or check box takes clicks on its mark and caption only, which start at its left.
    const bool marked = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, marked ? QPoint(qMin(6, b->width() / 2), b->height() / 2) : QPoint());
}

// Picks an item of a drop-down list: opens it, moves to the item and takes it with Enter.
inline void pick(QComboBox* box, int index) {
    if (!box || !box->isVisible()) {
        ADD_FAILURE() << "list not on screen";
        return;
    }
    if (!box->isEnabled()) return;  // greyed: it does not open
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(box->model()->index(index, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
}

inline QToolButton* frameButton(MDIForm1& frame, const QString& key) {
    QAction* a = frame.Toolbar1->findChild<QAction*>(key);
    return a ? qobject_cast<QToolButton*>(frame.Toolbar1->widgetForAction(a)) : nullptr;
}

inline void clickFrameButton(MDIForm1& frame, const QString& key) { click(frameButton(frame, key)); }

// The button that closes every function window and drops the link.
inline void clickDisconnect(MDIForm1& frame) { clickFrameButton(frame, QStringLiteral("tlbccform1on")); }

}  // namespace testing_support
