#pragma once
// A read-only text box whose back colour is state of its own: the alarm flash, reports and
// tests read the colour the window gave it, not what a style happens to paint.
#include <QColor>
#include <QLineEdit>
#include <QPushButton>

class ColourBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ColourBox(const QString& text = {}, QWidget* parent = nullptr);
    QColor BackColor() const { return back_; }
    void setBackColor(const QColor& c);

signals:
    // The left button was pressed and released over the box.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor back_;
};

// A button whose back colour is state of its own. A channel picker's button also knows
// whether its channel is chosen; its colour follows that.
class ColourButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColourButton(const QString& text = {}, QWidget* parent = nullptr);
    QColor BackColor() const { return back_; }
    void setBackColor(const QColor& c);

    bool chosen() const { return chosen_; }
    void setChosen(bool on, const QColor& chosenColour, const QColor& normalColour);

private:
    QColor back_;
    bool chosen_ = false;
};

namespace colours {
inline const QColor kLightRed(255, 192, 192);
inline const QColor kGreen(0, 255, 0);
inline const QColor kYellow(255, 255, 0);
inline const QColor kPaleYellow(255, 255, 192);
inline const QColor kLightGreen(192, 255, 192);
// The system's button-face colour.
QColor buttonFace();
}  // namespace colours
