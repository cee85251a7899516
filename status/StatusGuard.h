#pragma once
// The status-polling guard's work (common/PollingGuard): which windows each caller looks at, how
// it tests them, which it stops and the box it shows. The frame runs it for the windows
// (FrameFace::stopStatusPolling).
#include "common/PollingGuard.h"

// What stop_status_polling answers while the frame is loaded.
bool runStatusGuard(Forms& forms, GuardCaller caller, QString* stoppedWindow);
