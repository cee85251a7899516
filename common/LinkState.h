#pragma once
// Program-wide link state that every window reads before it talks to the unit.
#include <QHash>
#include <QString>
#include <QVariant>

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
    // Uploads of new records (alarms, data and power log) that ended before the unit's last
    // record, by database file and table: the row their first record went to. The unit hands
    // the same records again until an upload ends whole, so the next one is stored from there.
    QHash<QString, int> resume_rows;
    // The same for the data and power logs, by the date of the cut upload's first record: a sort
    // moves rows, the date stays.
    QHash<QString, QVariant> resume_dates;
    static QString resumeKey(const QString& database, const QString& table) { return database + QLatin1Char('\n') + table; }

    // The version as the feature switches compare it.
    double version() const;
};
