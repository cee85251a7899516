#pragma once
// The simulated unit's channel store against a unit database: values that differ by channel and
// field and are all valid, and where a stored row differs from what the unit holds.
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "sim/R48Unit.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>

namespace testing_support::unitchannels {

using unitsim::ChannelStore;

constexpr int kChannels = 216;

inline QList<QVariantList> tableRows(const QString& path, const QString& table) {
    auto db = platform::Database::Open(path);
    return db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
}

inline double number(const QVariant& v) { return platform::ToNumber(v); }

// Times of day of the unit's record, by field: print, data log, set point and defrost times.
inline bool isTimeField(int f) { return (f >= 3 && f <= 6) || (f >= 9 && f <= 12) || (f >= 23 && f <= 26) || (f >= 51 && f <= 58); }
inline int firstOfTimeGroup(int f) { return f <= 6 ? 3 : f <= 12 ? 9 : f <= 26 ? 23 : 51; }

struct Bounds {
    qint64 lo, hi;
};

// The descriptor bounds of each described column of a unit database.
inline std::map<int, Bounds> descriptorBounds(const QString& path) {
    std::map<int, Bounds> out;
    const auto info = tableRows(path, QStringLiteral("info"));
    for (int k = 0; k < 220; ++k) {
        const int c = int(number(info[k][2]));
        if (!out.count(c)) out[c] = {platform::RoundHalfEven(number(info[k][3])), platform::RoundHalfEven(number(info[k][4]))};
    }
    return out;
}

// Gives the unit values that differ by channel and field and are all valid: times rise within
// their group, descriptions are six characters.
inline void fillUnit(unitsim::R48Unit& u, const std::map<int, Bounds>& bounds) {
    for (int i = 0; i < kChannels; ++i)
        for (int f = 1; f <= ChannelStore::Fields; ++f) {
            const int c = ChannelStore::columnOf(f);
            QString v;
            if (f == 7) {
                v = QStringLiteral("Rm%1").arg(i + 1).leftJustified(6, QLatin1Char(' '));
            } else if (isTimeField(f)) {
                v = QString::number(std::min(1439, (f - firstOfTimeGroup(f)) * 150 + i));
            } else if (f >= 73 && f <= 77) {
                v = QString::number(f == 74 && i % 3 == 0 ? -15 : (i + f) % 101);
            } else {
                Bounds b = bounds.at(c);
                if (f == 79) b.hi = std::min<qint64>(b.hi, 9);  // one character wide on some versions
                v = QString::number(b.lo + (i * 31 + f * 17) % (b.hi - b.lo + 1));
            }
            u.channels.setField(i, f, v);
        }
}

// Where a database row differs from what the unit holds, for the fields it sends at `version`.
// `timesRepaired`: the row is an upload's, which sets a time earlier than the one before it in its
// group to that one ("Wrong Time Value"): the unit may hold such times, since a time that failed
// its check stores its default and a download sends the row as stored.
inline QStringList differences(const QVariantList& row, const unitsim::R48Unit& u, int index, double version,
                               bool timesRepaired = false) {
    QStringList out;
    double previousTime = 0;
    for (int f = 1; f <= ChannelStore::Fields; ++f) {
        if (!ChannelStore::sentUp(f, index, version)) continue;
        const int c = ChannelStore::columnOf(f);
        QString held = u.channels.field(index, f);
        if (timesRepaired && isTimeField(f)) {
            if (f != firstOfTimeGroup(f) && held.toDouble() < previousTime) held = QString::number(previousTime);
            previousTime = held.toDouble();
        }
        const bool same = f == 7 ? row[c].toString() == held.leftJustified(6, QLatin1Char(' '), true)
                                 : (platform::IsNumeric(row[c]) && number(row[c]) == held.toDouble());
        if (!same)
            out << QStringLiteral("channel %1 field %2 column %3: %4 != %5")
                       .arg(index + 1).arg(f).arg(c).arg(row[c].toString(), held);
    }
    return out;
}

}  // namespace testing_support::unitchannels
