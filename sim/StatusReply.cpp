#include "sim/StatusReply.h"

#include "sim/SimUnit.h"

namespace unitsim {

namespace {

// A number right-aligned in a six-character field, as the unit prints it.
QByteArray six(int v) { return QByteArray::number(v).rightJustified(6, ' ', true); }

}  // namespace

QByteArray StatusModel::record(double version) const {
    QByteArray out = date.toLatin1().leftJustified(19, ' ', true);
    // 200 slots of reading + alarm flag.
    for (int c = 0; c < 200; ++c) out += six(reading[size_t(c)]) + (alarm[size_t(c)] ? '1' : '0');
    // Four output flags of each room channel.
    for (const auto& o : outputs)
        for (bool on : o) out += on ? '1' : '0';
    if (version < 8) return out;
    for (int v : bank) out += six(v);
    if (version < 14) return out;
    for (int v : pid4) out += six(v);
    for (int v : pid5) out += six(v);
    for (int v : fan5) out += six(v);
    return out;
}

void StatusModel::answer(SimUnit& unit, double version) {
    ++polls;
    if (silentPolls > 0) {
        --silentPolls;
        return;
    }
    QByteArray r = record(version);
    for (const Overwrite& o : overwrites)
        if (o.position >= 1 && o.position - 1 + o.text.size() <= r.size()) r.replace(o.position - 1, o.text.size(), o.text);
    if (truncateAt >= 0) r.truncate(truncateAt);
    const QByteArray bytes = prefix + r + "status";
    if (baud > 0) {
        // Ten bits a character: a write every 100 ms of what the line carries meanwhile.
        unit.setChunking(std::max(1, baud / 100), 100);
        unit.send(bytes, delayMs);
        unit.setChunking(0);
    } else {
        unit.send(bytes, delayMs);
    }
}

}  // namespace unitsim
