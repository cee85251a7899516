#pragma once
// The windows are laid out in "MS Sans Serif" and "Arial"; both names, "Arial Narrow" and the
// fixed-pitch "Courier New" are answered by the Liberation fonts (metric-compatible, installed
// with the program) whatever else the machine has, so captions measure the same everywhere.
#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// Call once the application object exists and before any window is made. Registers the
// Liberation fonts with the application's font database, maps the layout names onto them and
// makes "MS Sans Serif" at kDefaultPointSize the application's font. Gives the layout names no
// pinned font answers (empty: every name is pinned).
QStringList PinFonts();

inline constexpr int kDefaultPointSize = 9;

// The fixed-pitch font of screens and code-like texts (the front panel's display, alarm codes).
QFont FixedFont(double pointSize = kDefaultPointSize);
// "Arial Narrow": the pinned sans at Arial Narrow's width.
QFont NarrowFont(double pointSize);

// The family that actually answers a layout name (after PinFonts: a Liberation family).
QString AnsweringFamily(const QString& name);

}  // namespace platform
