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

private:
    QColor back_;
};

// A button whose back colour is state of its own (the channel picker's chosen channels).
class ColourButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColourButton(const QString& text = {}, QWidget* parent = nullptr);
    QColor BackColor() const { return back_; }
    void setBackColor(const QColor& c);

private:
    QColor back_;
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
