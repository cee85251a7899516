#pragma once
// The spin control the windows know (an up-down arrow pair): Value within Min and Max, moved by
// Increment per arrow press. With a buddy box, a step starts from the number in the box and
// writes the new value back into it as a whole number before the change notice.
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace platform {

class UpDown : public QWidget {
    Q_OBJECT
public:
    enum Direction { Down = -1, Up = 1 };

    explicit UpDown(QWidget* parent = nullptr);

    int Value() const { return value_; }
    // Sets the value without a change notice; a value outside Min..Max is refused (false) and
    // the control keeps its value.
    bool setValue(int v);
    int Min() const { return min_; }
    int Max() const { return max_; }
    // Changing a limit pulls the value inside the new range.
    void setMin(int v);
    void setMax(int v);
    int Increment() const { return increment_; }
    void setIncrement(int v) { increment_ = v; }

    // The box the steps start from and write to. It is also the control's focus proxy, so that
    // a click on an arrow leaves the focus on the box (the toolkit would hand it to whatever
    // lies under the arrow: a leave of the box at every step); a window may name another one.
    void setBuddy(QLineEdit* box);
    // With it, a buddy that holds no number makes an arrow press do nothing.
    void setNeedsNumber(bool on) { needs_number_ = on; }
    QLineEdit* buddy() const { return buddy_; }

    // What one press of an arrow does: the value moves one increment, stopping at the limits.
    void step(Direction d);

    QToolButton* upArrow() const { return up_; }
    QToolButton* downArrow() const { return down_; }

    std::function<void()> onChange;               // the value moved by a step
    std::function<void(Direction)> onPressed;     // an arrow went down
    std::function<void(Direction)> onReleased;    // and up again
    std::function<void()> onMouseMove;            // the pointer moves over the control

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QToolButton* arrow(Direction d);
    int clampToRange(qint64 v) const;
    int value_ = 0, min_ = 0, max_ = 100, increment_ = 1;
    QLineEdit* buddy_ = nullptr;
    bool needs_number_ = false;
    QToolButton *up_ = nullptr, *down_ = nullptr;
};

}  // namespace platform
