/*
 * Builds a pair of arrow buttons that step a whole number within a range. A click runs step, which
 * takes its start from the buddy box when that holds a number, moves and clamps it, writes it back
 * and then calls onChange. Pointer moves over the control and over both arrows meet in one event
 * filter.
 */
#include "platform/SpinControl.h"

#include "platform/Numbers.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = arrow(Up);
    down_ = arrow(Down);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setMouseTracking(true);
    installEventFilter(this);
    setFixedWidth(16);
}

QToolButton* UpDown::arrow(Direction d) {
    auto* b = new QToolButton(this);
    b->setArrowType(d == Up ? Qt::UpArrow : Qt::DownArrow);
    // While held down, Qt repeats pressed, released and clicked, so onPressed and onReleased also
    // run for each repeat.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(16, 11);
    b->setMouseTracking(true);
    b->installEventFilter(this);
    connect(b, &QToolButton::pressed, this, [this, d] {
        if (onPressed) onPressed(d);
    });
    connect(b, &QToolButton::released, this, [this, d] {
        if (onReleased) onReleased(d);
    });
    connect(b, &QToolButton::clicked, this, [this, d] { step(d); });
    return b;
}

bool UpDown::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove && onMouseMove) onMouseMove();
    return QWidget::eventFilter(watched, e);
}

void UpDown::setBuddy(QLineEdit* box) {
    buddy_ = box;
    setFocusProxy(box);
}

// Takes 64 bits so that a large box number or sum is clamped before it is narrowed to int; limits
// given in reverse order work as well.
int UpDown::clampToRange(qint64 v) const {
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    return int(std::clamp<qint64>(v, lo, hi));
}

bool UpDown::setValue(int v) {
    if (v < std::min(min_, max_) || v > std::max(min_, max_)) return false;
    value_ = v;
    return true;
}

void UpDown::setMin(int v) {
    min_ = v;
    value_ = clampToRange(value_);
}

void UpDown::setMax(int v) {
    max_ = v;
    value_ = clampToRange(value_);
}

void UpDown::step(Direction d) {
    // The box is the source of the current value; text that is no number leaves the control's own.
    qint64 start = value_;
    bool numeric = false;
    if (buddy_) {
        const double n = ToNumber(buddy_->text(), &numeric);
        if (numeric) start = RoundHalfEven(n);
        else if (needs_number_) return;
    }
    const int from = clampToRange(start);
    const int to = clampToRange(qint64(from) + qint64(d) * increment_);
    // Compared with the unclamped start: with range 0 to 100, a box holding 150 and Up gives 100,
    // which differs from 150, so the box is corrected and onChange runs. At 100 nothing happens.
    if (to == start && (!buddy_ || numeric)) return;  // at a limit: nothing moves
    value_ = to;
    if (buddy_) buddy_->setText(QString::number(to));
    if (onChange) onChange();
}

}  // namespace platform
