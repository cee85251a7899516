#pragma once
// The window-open flags as a function window's own unload sees them: it clears its flag, the
// selection window comes back when none of the windows in its list is left open, and its View
// and Close items lose their check marks.
#include "common/FrameFace.h"
#include "mainwindow/MDIForm1.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

using OpenFlag = bool MDIForm1::*;
using MenuItem = QAction* MDIForm1::*;

// When the frame has none of flags set: show the selection window, enable it, maximise it.
// Does nothing while the frame or the selection window is not loaded.
void showSelectionIfAllClosed(Forms& forms, std::span<const OpenFlag> flags);
void showSelectionIfAllClosed(Forms& forms, std::initializer_list<OpenFlag> flags);

// The unload procedure of the function window named `window` (its object name): clear its
// flag, run `alsoUnload` (windows that close with it), the all-closed test over its own list,
// then uncheck its Close and View items. False for a window that has no such procedure.
// The windows reach it through runWindowUnload (common/FrameFace).
bool runUnloadRule(Forms& forms, const QString& window, const std::function<void()>& alsoUnload);

// The frame's side of what the windows ask of it (MDIForm1_face.cpp), installed with the frame.
std::unique_ptr<FrameFace> makeFrameFace(Forms& forms);
