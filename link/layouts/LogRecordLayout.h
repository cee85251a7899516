#pragma once
// Where the fields of the data log and power log records stand, as the unit sends them (read by
// logs/LogRecords; positions count from 1), and so the fewest characters a whole record holds
// before its closing word.
#include <QStringView>

namespace logrecords {

// What the unit answers, before the closing word, when it has nothing to send.
inline constexpr char kNoDataLog[] = "no data log";

inline constexpr int kFieldWidth = 6;
// Both logs: the date, day and month with their slashes ("dd/mm/") at 1, the year at 7, the
// time ("hh:mm") at 13; in an upload's first record, the count of records it sends at 18.
inline constexpr int kDayMonthAt = 1, kDayMonthWidth = 6;
inline constexpr int kYearAt = 7;
inline constexpr int kTimeAt = 13, kTimeWidth = 5;
inline constexpr int kDateEnd = kTimeAt - 1 + kTimeWidth;
inline constexpr int kCountAt = 18;
// Data log: one flag per channel from character 24, the logged readings from 248, then the
// more-field.
inline constexpr int kDataFlagsAt = 24;
inline constexpr int kDataValuesAt = 248;
inline constexpr int kDataChannels = 216;  // flags read; the flag field's last 8 are not
inline constexpr int kDataRecordShortest = kDataValuesAt - 1 + kFieldWidth;
// Power log: period at 24, watts at 30 (nine wide), the more-digit at 39.
inline constexpr int kPowerPeriodAt = 24;
inline constexpr int kPowerWattsAt = 30, kPowerWattsWidth = 9;
inline constexpr int kPowerMoreAt = 39;
inline constexpr int kPowerRecordShortest = kPowerMoreAt;

// Where a record that `text` ends with (the characters up to its closing word) starts by its
// layout, at `from` or after; -1 when no record of the kind ends there: the closing word stands in
// the text of something else (a late front panel line, an alarm's description). A power record is
// its fixed fields; a data record, its head, channel flags and readings.
int recordStart(QStringView text, int from, bool power);

}  // namespace logrecords
