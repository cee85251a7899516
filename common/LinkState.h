#pragma once
// Program-wide link state that every window reads before it talks to the unit.
#include <QString>

namespace platform {
class Timer;
}

struct LinkState {
    int baud_factor = 1;                       // reply time-out multiplier: 4 at 2400, 2 at 4800, 1 at 9600
    QString unit_version = QStringLiteral("14");  // until a unit has answered
    bool modem_connected = false;
    int resend_interval = 7000;                // ms; 4000 on a direct line
    bool help_showing = false;

    // The version as the feature switches compare it.
    double version() const;
    // A reply wait given for 9600 baud, at the line's speed.
    int replyMs(int baseMs) const { return baud_factor * baseMs; }
    // A reply timer started afresh (stopped, then started) for that wait.
    void armReplyTimer(platform::Timer* t, int baseMs) const;
};
