#pragma once
// Colour values as the unit database and the windows keep them: a 32-bit signed number,
// red + 256 x green + 65536 x blue, or with its top bit set a system colour by its low byte.
#include <QColor>
#include <QVariant>
#include <cstdint>
#include <optional>

class QWidget;

namespace platform {

// Colour value written as &HBBGGRR& in the window designs.
constexpr std::int32_t bgr(std::uint32_t value) { return std::int32_t(value); }
constexpr std::int32_t kSystemColorFlag = std::int32_t(0x80000000u);
// The 3-D face colour of buttons and panels.
constexpr std::int32_t kButtonFace = std::int32_t(0x8000000Fu);
constexpr std::int32_t kWindowBackground = std::int32_t(0x80000005u), kButtonText = std::int32_t(0x80000012u);

// The colour a value stands for; nothing for a value that is no colour (other high bits, or a
// system colour beyond the table).
std::optional<QColor> colorOf(std::int32_t value);
// A plain colour's value.
std::int32_t colorValue(const QColor& c);
// A cell's value as a colour value: a whole number in range that is a colour; nothing else.
std::optional<std::int32_t> colorValueOf(const QVariant& cell);

// Back and text colour of a button, a box or a list by value; the value is kept on the control
// and read back (a control never set reads as the system colour it starts with).
void setBackColour(QWidget* w, std::int32_t value);
std::int32_t backColour(const QWidget* w);
void setForeColour(QWidget* w, std::int32_t value);
std::int32_t foreColour(const QWidget* w);

}  // namespace platform
