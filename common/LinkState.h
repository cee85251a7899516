#pragma once
// Program-wide link state that every window reads before it talks to the unit.
#include <QString>

struct LinkState {
    int baud_factor = 1;                       // reply time-out multiplier: 4 at 2400, 2 at 4800, 1 at 9600
    QString unit_version = QStringLiteral("14");  // until a unit has answered
    bool modem_connected = false;
    int resend_interval = 7000;                // ms; 4000 on a direct line
    bool help_showing = false;

    // The version as the feature switches compare it.
    double version() const;
};
