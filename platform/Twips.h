#pragma once
// Window geometry as the windows were laid out: twips, 1/1440 inch, 15 to a pixel at 96 dpi.
// Every conversion between twips and pixels goes through here.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cmath>

namespace platform {

inline constexpr double kTwipsPerPixel = 15.0;

inline double toTwips(double pixels) { return pixels * kTwipsPerPixel; }
inline double toPixels(double twips) { return twips / kTwipsPerPixel; }
// Whole pixels for placing a control; halves go away from zero.
inline int pixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
// The same on a screen of another logical resolution (dots per inch): 1440 twips to the inch.
inline int pixels(double twips, double logicalDpi) { return int(std::lround(twips * logicalDpi / 1440.0)); }

}  // namespace platform
