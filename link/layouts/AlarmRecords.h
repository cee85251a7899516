#pragma once
// The alarm log record as the unit sends it, converted into the text fields of `Alarm Log`.
// A pure function: the window writes what it returns.
#include <QString>
#include <QStringView>

#include <optional>

namespace alarmrecords {

struct Alarm {
    // The fields in the order the window writes them.
    QString time, channelnumber, channeldiscription, value, type;
    qint64 count = 0;   // alarms the unit is about to send
    bool more = false;  // more records follow
};

// Characters of a record before its keyword "almlog".
constexpr int kRecordLength = 55;

// Empty when a field that must be a number is not one (channel, count, character 20, day,
// month, hour, minute, value).
std::optional<Alarm> decode(QStringView reply);

// The kind of channel, by number.
QString channelType(qint64 channel);

}  // namespace alarmrecords
