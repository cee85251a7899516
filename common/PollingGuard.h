#pragma once
// The status-polling guard as a window asks for it: before an operation that talks to the unit,
// a window makes sure no other status window polls on the same line. It stops at most one
// polling window (through that window's own stop, which runs its own guard first), says so in a
// box, and the operation is abandoned; the operator repeats it. The guard itself lives with the
// status windows (status/StatusGuard); a window reaches it through the frame (common/FrameFace).
class Forms;
class QString;
class QWidget;

// Who runs the guard: each caller has its own list of windows, form of test and wording.
enum class GuardCaller { Status, Multiprobes, Statusp, Statusg, Statuspg, AlarmLog, LoadShed, Channels };

// True: nothing listed was polling, the operation goes on. False: one window was stopped and
// the box has been shown; the caller returns at once (the box let replies and timers run).
// stoppedWindow, when given, receives the object name of the window stopped ("" when none).
// While the frame is not loaded no status window is open: the operation goes on.
bool stop_status_polling(Forms& forms, GuardCaller caller, QString* stoppedWindow = nullptr);

// The enabled state a window gave a button itself, whatever its parents' state: a stop button
// enabled this way means its window polls periodically.
bool buttonEnabled(const QWidget* button);
