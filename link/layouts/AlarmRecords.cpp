/*
 * Cuts a fixed-width alarm record into its parts and turns them into the texts of the alarm log.
 * decode() first reads the numbers it cannot do without, then builds the time, the channel type
 * and the value. The type is settled before the value, because it decides how the value is
 * written.
 */
#include "link/layouts/AlarmRecords.h"

#include "common/ReplyFields.h"
#include "platform/Numbers.h"

#include <array>

namespace alarmrecords {

namespace {

constexpr int kWidth = 6;
// Positions count from 1, so the channel takes characters 1 to 6 and the description 7 to 12. Code
// that indexes the reply directly subtracts 1.
constexpr int kChannelAt = 1, kDescriptionAt = 7, kCountAt = 13, kCheckAt = 20, kDayAt = 25, kMonthAt = 31,
              kHourAt = 37, kMinuteAt = 43, kValueAt = 49, kMoreAt = 55;

const std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};

struct TypeRange {
    qint64 first, last;
    const char* type;
};
const TypeRange kTypes[] = {
    {1, 200, "Temperature"},
    {201, 215, "Pressure"},
    {216, 216, "Liquid Level"},
    {217, 264, "Digital"},
};

std::optional<qint64> numberAt(QStringView reply, int position) { return reply::whole(reply, position, kWidth); }

}  // namespace

// Both ends of a range belong to it: 200 is Temperature, 201 is Pressure, and 0 or 265 is "Not
// Valid".
QString channelType(qint64 channel) {
    for (const TypeRange& t : kTypes)
        if (channel >= t.first && channel <= t.last) return QString::fromLatin1(t.type);
    return QStringLiteral("Not Valid");
}

std::optional<Alarm> decode(QStringView reply) {
    const auto channel = numberAt(reply, kChannelAt);
    const auto count = numberAt(reply, kCountAt);
    const auto check = reply::digit(reply, kCheckAt);
    const auto month = numberAt(reply, kMonthAt);
    const auto value = numberAt(reply, kValueAt);
    if (!channel || !count || !check || !month || !value) return std::nullopt;
    Alarm a;
    // A month outside 1 to 12 does not reject the record: the time becomes a fixed text and day,
    // hour and minute are not read. With a valid month, an unreadable one of these three does
    // reject it.
    if (*month >= 1 && *month <= 12) {
        const auto day = numberAt(reply, kDayAt);
        const auto hour = numberAt(reply, kHourAt);
        const auto minute = numberAt(reply, kMinuteAt);
        if (!day || !hour || !minute) return std::nullopt;
        a.time = QString::fromLatin1(kMonths[size_t(*month - 1)]) + QLatin1Char(' ') + QString::number(*day) +
                 QStringLiteral("   ") + QString::number(*hour) + QLatin1Char(':') + QString::number(*minute);
    } else {
        a.time = QStringLiteral("Month not valid");
    }
    a.channelnumber = QStringLiteral("Ch ") + QString::number(*channel);
    a.channeldiscription = reply.mid(kDescriptionAt - 1, kWidth).toString();
    a.type = channelType(*channel);
    // The two special values are tested before scaling; otherwise -1000 on a temperature channel
    // would be shown as -100.0. Temperatures come in tenths, so 253 becomes 25.3, while other
    // types are shown unscaled.
    if (*value == -1000)
        a.value = QStringLiteral("Not Connected");
    else if (*value == -1001)
        a.value = QStringLiteral("Over Range");
    else if (a.type == QLatin1String("Temperature"))
        a.value = platform::OneDecimal(double(*value) / 10.0);
    else
        a.value = QString::number(*value);
    a.count = *count;
    // A reply too short to hold this character counts as having no more records.
    a.more = reply.size() >= kMoreAt && reply[kMoreAt - 1] == QLatin1Char('1');
    return a;
}

}  // namespace alarmrecords
