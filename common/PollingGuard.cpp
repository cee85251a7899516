/*
 * Hands the polling check to the frame and reads a button's own enabled flag.
 */
#include "common/PollingGuard.h"

#include "common/FrameFace.h"
#include "common/Forms.h"

#include <QString>
#include <QWidget>

bool stop_status_polling(Forms& forms, GuardCaller caller, QString* stoppedWindow) {
    if (stoppedWindow) stoppedWindow->clear();
    return forms.frame().stopStatusPolling(caller, stoppedWindow);
}

// isEnabled() would also be false under a disabled parent; null counts as not enabled.
bool buttonEnabled(const QWidget* button) { return button && !button->testAttribute(Qt::WA_ForceDisabled); }
