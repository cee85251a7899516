#pragma once
// The operator at a window's entry controls: the pointer passing over a control, keys typed
// into it, ENTER, and the focus moving on. Focus events reach a window only while it is the
// active one, so `activate` comes first.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace testing_support::entry {

// Shows the control's top-level window and makes it the active one.
inline bool activate(QWidget* anyControl) {
    QWidget* top = anyControl->window();
    top->show();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    return QTest::qWaitForWindowActive(top, 1000);
}

// The pointer moves over the control.
inline void hover(QWidget* c) {
    const QPointF at(c->width() / 2.0, c->height() / 2.0);
    QMouseEvent e(QEvent::MouseMove, at, c->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c, &e);
}

// Selects the box's whole text and types over it (an empty text only clears it).
inline void typeOver(QLineEdit* box, const QString& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    else QTest::keyClicks(box, text);
}

inline void enter(QWidget* c) { QTest::keyClick(c, Qt::Key_Return); }

// Clicks a list: it takes the focus and drops down.
inline void dropDown(QComboBox* list) { QTest::mouseClick(list, Qt::LeftButton); }

// Drops the list down and takes item `row` with the arrow keys and ENTER (the same item again
// is a choice too); a row of -1 closes the list with ESC, choosing nothing.
inline void choose(QComboBox* list, int row) {
    dropDown(list);
    QAbstractItemView* items = list->view();
    if (row < 0) {
        QTest::keyClick(items, Qt::Key_Escape);
    } else {
        QTest::keyClick(items, Qt::Key_Home);
        for (int k = 0; k < row; ++k) QTest::keyClick(items, Qt::Key_Down);
        QTest::keyClick(items, Qt::Key_Return);
    }
    // The closed popup hands the activation back to the window, as the desktop does.
    QApplication::processEvents();
    activate(list);
}

// The pointer passes to another control: the focus moves there.
inline void leaveTo(QWidget* next) { hover(next); }

}  // namespace testing_support::entry
