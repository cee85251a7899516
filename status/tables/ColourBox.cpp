/*
 * Keeps the back colour of a text box and of a button in a member beside the palette. The
 * constructors seed it from the current palette; after that setBackColor stores and paints it in
 * one step, and a colour equal to the stored one changes nothing.
 */
#include "status/tables/ColourBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>

ColourBox::ColourBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setReadOnly(true);
    back_ = palette().color(QPalette::Base);
}

void ColourBox::setBackColor(const QColor& c) {
    if (c == back_) return;
    back_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void ColourBox::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    // A press that is dragged off the box before the release gives no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

QColor colours::buttonFace() { return QApplication::palette().color(QPalette::Button); }

ColourButton::ColourButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    back_ = palette().color(QPalette::Button);
}

void ColourButton::setBackColor(const QColor& c) {
    if (c == back_) return;
    back_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Button, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void ColourButton::setChosen(bool on, const QColor& chosenColour, const QColor& normalColour) {
    chosen_ = on;
    setBackColor(on ? chosenColour : normalColour);
}
