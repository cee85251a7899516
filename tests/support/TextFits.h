#pragma once
// The text-fits check: every visible control whose text the operator reads shows it whole at
// its own font, every control lies where the operator can see it once its window is scrolled
// to it, and every dialog lies inside the screen and the main frame. Each finding is one line
// naming the control, so a failing test says what to widen.
// textfits_test runs it on two fixed screens: on 1280x1024 every function window fits the frame's
// window area and no page inside it scrolls (innerScrollMisfits); on 1024x768 a function window
// may scroll in the frame, but each control lies whole inside its own window (Within::Window).
// The fonts are pinned (platform::PinFonts), so the check answers the same on any machine.
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>

namespace testing_support {

// Before the application starts: the offscreen platform gets screens of these sizes side by
// side (the first one primary), so geometry does not depend on the machine. Gives the platform's
// configuration file, which may go once the application has started.
QString useFixedScreens(std::initializer_list<QSize> sizes);

// Where a control must be seen whole: on the screen, through every ancestor up to the top
// window; or inside its own window, which may itself scroll in the frame (a small screen).
enum class Within { Screen, Window };

// Findings for the controls of `window` as they are shown now (its current tab pages).
QStringList textMisfits(const QWidget& window, Within within = Within::Screen);

// Findings for every page of every tab strip of `window`, each shown in turn the way a click
// on its tab shows it (the pages shown at first are shown again afterwards). `onPage` runs on
// each page before its check (a window may need replies or events to settle).
QStringList textMisfitsOnEveryPage(QWidget& window, const std::function<void()>& onPage = {},
                                   Within within = Within::Screen);

// Findings for a dialog: inside the available area of its screen and inside the frame.
QStringList placementMisfits(const QWidget& dialog, const QWidget& frame);

// Scrolled pages inside a window that show a scroll bar (a window that fits its screen needs none).
QStringList innerScrollMisfits(const QWidget& window);

// A function window inside the main frame's window area: no part of it needs the area to scroll.
QStringList fitsWindowArea(const QWidget& window);

}  // namespace testing_support
