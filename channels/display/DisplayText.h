#pragma once
// How the channel window turns stored cells and box texts into what it shows and counts.
#include "platform/Numbers.h"

#include <QString>
#include <QVariant>

namespace display {

// A cell as stored: numbers in their shortest plain text, text as it is, nothing as "".
inline QString asStored(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return platform::NumText(v.toDouble());
    return v.toString();
}

// A whole number of a box or cell as the toolkit's 16-bit conversion takes it; false when it
// does not convert.
inline bool wholeNumber(const QVariant& v, int& out) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    if (!ok || n < -32768.5 || n > 32767.5) return false;
    out = int(platform::RoundHalfEven(n));
    return true;
}

// The number in a box; a box that holds none counts as 0.
inline double numberOr0(const QString& text) {
    bool ok = false;
    const double n = platform::ToNumber(text, &ok);
    return ok ? n : 0;
}

}  // namespace display
