#pragma once
// Program-wide link state that every window reads before it talks to the unit.
#include <QString>

struct LinkState {
    bool port_open = false;
    int baud_factor = 1;                       // reply time-out multiplier: 4 at 2400, 2 at 4800, 1 at 9600
    QString unit_version = QStringLiteral("14");  // until a unit has answered
    bool modem_connected = false;
    int resend_interval = 7000;                // ms; 4000 on a direct line
    bool poll_pending = false;                 // a status poll went out less than 8 s ago
    // Until when (virtual clock, ms) a status poll's reply may still be on the line; -1 once read.
    qint64 status_reply_until = -1;
    bool help_showing = false;

    // The version as the feature switches compare it.
    double version() const;
};
