#pragma once
// The data log and power log records as the unit sends them, read by position into the columns
// of their tables. Pure functions: the window writes what they return.
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace logrecords {

inline constexpr int kChannels = 216;
// What a progress bar can show; larger counts and row numbers stop there.
inline constexpr int kBarLimit = 32767;

struct Record {
    // The count of records the unit is about to send (read from the first record of an upload).
    std::optional<qint64> count;
    // (column, value) in the order they are written; a failed record holds the columns read
    // before the unreadable field.
    std::vector<std::pair<int, QVariant>> columns;
    bool last = false;    // no more records follow
    bool failed = false;  // a field that must be read was unreadable
};

// Date text of a record: day and month as sent, the year as a number, the time and ":00".
// Empty when the year is unreadable.
std::optional<QString> dateText(QStringView reply);

// A data log record: date, then channel c in column c + 1 (temperatures in degrees with one
// decimal, pressures and the level as sent, -1000 for a missing reading or an unlogged channel).
Record dataLog(QStringView reply, bool readCount);

// A power log record: date, period and watts. A period or watts that is unreadable leaves its
// column out, and so does a year in a first record that announces at most kBarLimit records;
// any other unreadable year or count fails. A more-field that is not a digit ends the upload.
Record powerLog(QStringView reply, bool readCount);

// The stored value of a data log reading of channel c.
double storedReading(int channel, double v);

}  // namespace logrecords
