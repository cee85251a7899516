/*
 * Translates 32-bit colour numbers to QColor and back, and applies them to widgets. A number with
 * its top bit clear holds red, green and blue; with the top bit set it picks an entry of a table
 * that leads to a role in the application palette. The setters for widgets change the palette role
 * that suits the kind of control and also store the raw number as a dynamic property. The getters
 * read that property, not the palette, so a system colour comes back as the same code it was set
 * with.
 */
#include "platform/Colors.h"

#include "platform/Numbers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QPalette>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// System colours by their low byte, as the nearest role of the toolkit's palette.
struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    // Read only when role is NoRole.
    QRgb fixed = 0;  // a colour of its own where the palette has no such role
};
// The position in the table is the system colour's index, so entries must keep their order.
constexpr SystemColor kSystemColors[] = {
    {QPalette::Active, QPalette::Mid},              // 0 scroll bars
    {QPalette::Active, QPalette::NoRole, qRgb(0x3A, 0x6E, 0xA5)},  // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active title bar
    {QPalette::Inactive, QPalette::Highlight},      // 3 inactive title bar
    {QPalette::Active, QPalette::Window},           // 4 menu bar
    {QPalette::Active, QPalette::Base},             // 5 window background
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 title bar text
    {QPalette::Active, QPalette::Button},           // 10 active border
    {QPalette::Inactive, QPalette::Button},         // 11 inactive border
    {QPalette::Active, QPalette::Dark},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlighted text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText},// 19 inactive title bar text
    {QPalette::Active, QPalette::Light},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow},           // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 tool tip text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 tool tip background
};

}  // namespace

std::optional<QColor> colorOf(std::int32_t value) {
    const auto u = std::uint32_t(value);
    // The remaining 31 bits are the index: 0x8000000F gives 15, the active Button role, while
    // 0x80000019 gives 25, one past the last entry, and so no colour.
    if (u & 0x80000000u) {
        const std::uint32_t index = u & 0x7FFFFFFFu;
        if (index >= std::size(kSystemColors)) return std::nullopt;
        const SystemColor& s = kSystemColors[index];
        if (s.role == QPalette::NoRole) return QColor(s.fixed);
        // Looked up at each call, so the result follows the application palette of that moment.
        return QApplication::palette().color(s.group, s.role);
    }
    // Bits 24 to 30 must be clear in a plain colour.
    if (u > 0xFFFFFFu) return std::nullopt;
    // Red sits in the lowest byte, the reverse of QRgb: 0x0000FF is pure red and 0xFF0000 pure
    // blue.
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// The inverse of colorOf for plain colours; alpha is dropped. Red 1, green 2, blue 3 gives 1 + 512
// + 196608 = 197121.
std::int32_t colorValue(const QColor& c) { return std::int32_t(c.red() + 256 * c.green() + 65536 * c.blue()); }

std::optional<std::int32_t> colorValueOf(const QVariant& cell) {
    bool ok = false;
    const double v = ToNumber(cell, &ok);
    // A NaN fails here too, as it never equals its own floor.
    if (!ok || v != std::floor(v)) return std::nullopt;
    // The range is tested before the cast, because converting a double that does not fit in the
    // integer is undefined. Infinities stop here.
    if (v < double(std::numeric_limits<std::int32_t>::min()) || v > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    const auto value = std::int32_t(v);
    // A number may fit 32 bits and still be no colour: 16777216 has bit 24 set and is refused.
    if (!colorOf(value)) return std::nullopt;
    return value;
}

namespace {


// The role that holds the background for this kind of widget. setBackColour and backColour must
// agree on it, so both ask here.
QPalette::ColorRole backRole(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w)) return QPalette::Button;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)) return QPalette::Base;
    return QPalette::Window;
}

QPalette::ColorRole foreRole(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w)) return QPalette::ButtonText;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)) return QPalette::Text;
    return QPalette::WindowText;
}

}  // namespace

void setBackColour(QWidget* w, std::int32_t code) {
    QPalette p = w->palette();
    // Without a colour group, setColor changes the active, inactive and disabled groups alike.
    p.setColor(backRole(w), colorOf(code).value_or(QColor()));
    w->setPalette(p);
    // A plain child widget does not paint its Window role unless told to; the parent's background
    // would show through.
    if (backRole(w) == QPalette::Window) w->setAutoFillBackground(true);
    // The palette holds only the resolved colour, so the number is kept apart for backColour to
    // return.
    w->setProperty("BackColor", QVariant::fromValue(code));
}

std::int32_t backColour(const QWidget* w) {
    const QVariant v = w->property("BackColor");
    if (v.isValid()) return v.toInt();
    // Nothing stored yet: buttons report the button face, and other widgets the window background.
    return backRole(w) == QPalette::Button ? kButtonFace : kWindowBackground;
}

void setForeColour(QWidget* w, std::int32_t code) {
    QPalette p = w->palette();
    p.setColor(foreRole(w), colorOf(code).value_or(QColor()));
    w->setPalette(p);
    w->setProperty("ForeColor", QVariant::fromValue(code));
}

std::int32_t foreColour(const QWidget* w) {
    const QVariant v = w->property("ForeColor");
    // One default serves all kinds of widget here, unlike in backColour.
    return v.isValid() ? v.toInt() : kButtonText;
}

}  // namespace platform
