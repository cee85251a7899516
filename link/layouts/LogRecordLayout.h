#pragma once
// Where the fields of the data log and power log records stand, as the unit sends them (read by
// logs/LogRecords; positions count from 1), and so the fewest characters a whole record holds
// before its closing word.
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
inline constexpr int kDataRecordShortest = kDataValuesAt - 1 + kFieldWidth;
// Power log: period at 24, watts at 30 (nine wide), the more-digit at 39.
inline constexpr int kPowerPeriodAt = 24;
inline constexpr int kPowerWattsAt = 30, kPowerWattsWidth = 9;
inline constexpr int kPowerMoreAt = 39;
inline constexpr int kPowerRecordShortest = kPowerMoreAt;

}  // namespace logrecords
