/*
 * Turns one log reply into column and value pairs, with `failed`, `count` and `last` beside them
 * for the caller. dataLog() fails at the first field it cannot read, because later positions
 * depend on earlier ones; powerLog() has fixed positions and leaves out a period or watts it
 * cannot read.
 */
#include "logs/LogRecords.h"

#include "common/ReplyFields.h"
#include "link/layouts/LogRecordLayout.h"

#include <cmath>

namespace logrecords {

namespace {
constexpr double kMissing = -1000;
}  // namespace

// "12/03/", year 2024 and "14:05" give "12/03/2024 14:05:00". Only the year and the length are
// checked; the other characters are copied as they stand.
std::optional<QString> dateText(QStringView reply) {
    const auto year = reply::whole(reply, kYearAt, kFieldWidth);
    if (!year || reply.size() < kDateEnd) return std::nullopt;
    return reply.mid(kDayMonthAt - 1, kDayMonthWidth).toString() + QString::number(*year) + QLatin1Char(' ') +
           reply.mid(kTimeAt - 1, kTimeWidth).toString() + QStringLiteral(":00");
}

double storedReading(int channel, double v) {
    // The whole numbers -1004 to -1000 all become the one missing value; -1000.5 is treated as a
    // reading.
    if (v <= -1000 && v >= -1004 && v == std::floor(v)) return kMissing;
    if (channel > 200) return v;
    // Tenths shown with one decimal, a half away from zero.
    const double tenths = std::round(v) / 10.0;
    // 235 gives 23.5. Adding 0.0 turns a negative zero, as from -0.3, into plain 0.
    return std::round(tenths * 10.0) / 10.0 + 0.0;
}

Record dataLog(QStringView reply, bool readCount) {
    Record r;
    if (readCount) {
        r.count = reply::whole(reply, kCountAt, kFieldWidth);
        if (!r.count) {
            r.failed = true;
            return r;
        }
    }
    const auto date = dateText(reply);
    if (!date) {
        r.failed = true;
        return r;
    }
    r.columns.reserve(kChannels + 1);
    r.columns.emplace_back(0, *date);
    // Only flagged channels have a reading in the reply, so `at` moves for those alone. With just
    // channels 1 and 5 flagged, channel 5 is read at 254 and the more-field at 260.
    int at = kDataValuesAt;
    for (int c = 1; c <= kChannels; ++c) {
        const auto flag = reply::digit(reply, kDataFlagsAt + c - 1);
        if (!flag) {
            r.failed = true;
            return r;
        }
        if (*flag != 1) {
            // Channel c goes to column c + 1, flagged or not, so a complete record has a value for
            // each channel.
            r.columns.emplace_back(c + 1, kMissing);
            continue;
        }
        const auto v = reply::number(reply, at, kFieldWidth, true);
        if (!v) {
            r.failed = true;
            return r;
        }
        at += kFieldWidth;
        r.columns.emplace_back(c + 1, storedReading(c, *v));
    }
    const auto more = reply::number(reply, at, kFieldWidth, true);
    if (!more) {
        r.failed = true;
        return r;
    }
    r.last = *more != 0;
    return r;
}

Record powerLog(QStringView reply, bool readCount) {
    Record r;
    if (readCount) {
        r.count = reply::whole(reply, kCountAt, kFieldWidth);
        if (!r.count) {
            r.failed = true;
            return r;
        }
    }
    // A first record whose count is at most kBarLimit may lack its date and goes on without column
    // 0; otherwise a missing date fails the record.
    if (const auto date = dateText(reply)) {
        r.columns.emplace_back(0, *date);
    } else if (!(readCount && *r.count <= kBarLimit)) {
        r.failed = true;
        return r;
    }
    if (const auto period = reply::whole(reply, kPowerPeriodAt, kFieldWidth)) r.columns.emplace_back(2, *period);
    if (const auto watts = reply::number(reply, kPowerWattsAt, kPowerWattsWidth, true)) r.columns.emplace_back(3, *watts);
    const auto more = reply::digit(reply, kPowerMoreAt);
    // An unreadable more-digit counts as the last record here, where dataLog() would fail.
    r.last = !more || *more != 0;
    return r;
}

}  // namespace logrecords
