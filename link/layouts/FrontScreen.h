#pragma once
// The front panel screen as the unit sends it, read into its fields. A pure function: the window
// paints what it returns.
#include <QString>
#include <QStringView>

namespace frontscreen {

// Columns of a display line: 20 from version 7 on, else 16.
int width(double version);
// The word that ends a screen.
inline constexpr char kKeyword[] = "frosfront";
// Characters of a whole screen before its keyword.
int length(double version);

struct Screen {
    QString lines[4];
    QString led;       // the LED read-out as sent ("L - S h" is the window's business)
    QString channel;
    QString flags[8];  // one character each, empty where the reply is too short
};

// Fields are copied as they stand, blanks included; a reply shorter than a field gives a
// shorter or empty text.
Screen decode(QStringView reply, double version);

}  // namespace frontscreen
