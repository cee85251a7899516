/*
 * Encodes the plant room model into fixed-position text records and sends them as answers to
 * polls. answer() builds the plant record, applies the overwrites and the truncation to that copy,
 * and adds the closing keyword; answerMonitors() does the same for the alarm record, without those
 * changes. Both count the poll first, then use up a silent poll if one is set, and send through
 * sendPaced().
 */
#include "sim/PlantReply.h"

#include "sim/SimUnit.h"

namespace unitsim {

namespace {

// Longer numbers keep their first six characters, so 1234567 becomes "123456" and the fields after
// it do not shift.
QByteArray six(int v) { return QByteArray::number(v).rightJustified(6, ' ', true); }

// Writes text at a 1-based position of a blank-filled record.
void put(QByteArray& r, int position, const QByteArray& text) {
    if (r.size() < position - 1 + text.size()) r.append(QByteArray(position - 1 + text.size() - r.size(), ' '));
    r.replace(position - 1, text.size(), text);
}

void sendPaced(SimUnit& unit, const QByteArray& bytes, qint64 delayMs, int baud) {
    // At 9600 baud this is 96 bytes every 100 ms. The pieces are cut inside send(), so chunking
    // can be switched off again straight after it.
    if (baud > 0) {
        // Ten bits a character: a write every 100 ms of what the line carries meanwhile.
        unit.setChunking(std::max(1, baud / 100), 100);
        unit.send(bytes, delayMs);
        unit.setChunking(0);
    } else {
        unit.send(bytes, delayMs);
    }
}

}  // namespace

// The arrays start as NUL characters, which would go out in the record; the flags must be digits.
PlantModel::PlantModel() {
    equal.fill('0');
    pump.fill('0');
    for (auto& c : condenser) c.fill('0');
    for (auto& a : alarm) a.fill('0');
    for (int r = 0; r < 27; ++r) records[size_t(r)].number = r + 1;
}

QByteArray PlantModel::record() const {
    QByteArray r = date.toLatin1().leftJustified(19, ' ', true);
    for (int b = 0; b < 5; ++b) {
        // Each bank takes 18 characters; the fifth starts at 92 and ends at 109, just before the
        // level.
        put(r, 20 + 18 * b, six(suction[size_t(b)]));
        put(r, 26 + 18 * b, six(discharge[size_t(b)]));
        put(r, 32 + 18 * b, six(liquid[size_t(b)]));
    }
    put(r, 110, six(level));
    for (int n = 0; n < 27; ++n) put(r, 116 + n, QByteArray(1, equal[size_t(n)]));
    for (int k = 0; k < 27; ++k) {
        const CompressorRecord& c = records[size_t(k)];
        // Each compressor takes 27 characters; the last starts at 845 and ends at 871, just before
        // the condenser flags.
        const int at = 143 + 27 * k;
        put(r, at, six(c.number));
        put(r, at + 6, six(0));
        put(r, at + 12, six(c.loadStep));
        put(r, at + 18, " ");
        put(r, at + 19, six(c.kind));
        put(r, at + 25, QByteArray(1, c.running));
        put(r, at + 26, QByteArray(1, c.fully));
    }
    for (int c = 0; c < 12; ++c)
        for (int j = 0; j < 4; ++j) put(r, 872 + 4 * c + j, QByteArray(1, condenser[size_t(c)][size_t(j)]));
    for (int p = 0; p < 5; ++p) put(r, 920 + p, QByteArray(1, pump[size_t(p)]));
    put(r, 925, QByteArray(65, '0'));
    // Hours: five digits and a blank; the step slots after them, right-aligned with a blank first.
    auto hoursField = [](int h) { return QByteArray::number(h).rightJustified(5, '0', true) + ' '; };
    for (int n = 0; n < 27; ++n) put(r, 990 + 6 * n, hoursField(hours[size_t(n)]));
    for (int c = 0; c < 12; ++c) put(r, 1152 + 6 * c, hoursField(hoursCondenser[size_t(c)]));
    // The first slot starts on the closing blank of the last condenser hours field (1218 to 1223),
    // so this loop must come after that one.
    for (int s = 0; s < 27; ++s) put(r, 1223 + 6 * s, QByteArray::number(slot[size_t(s)]).rightJustified(6, ' ', true));
    // A block is 96 characters. With fewer monitors the record is simply shorter: with none it
    // ends at 1384.
    for (int m = 0; m < monitors && m < 27; ++m) {
        const MonitorBlock& b = block[size_t(m)];
        QByteArray t;
        for (int v : b.temps) t += six(v);
        for (int v : b.press) t += six(v);
        t += six(b.amps);
        t += QByteArray(b.status.data(), 16);
        t += six(b.percent) + six(b.ratio);
        t += QByteArray(b.inputs.data(), 8);
        t += six(b.stepCount);
        put(r, 1385 + 96 * m, t);
    }
    return r;
}

QByteArray PlantModel::alarmRecord(double version) const {
    QByteArray r = date.toLatin1().leftJustified(19, ' ', true);
    for (const auto& a : alarm) r += QByteArray(a.data(), 40);
    // The record is 1099 characters without the bank temperatures and 1129 with them.
    if (version >= 8.8)
        for (int t : bankTemp) r += six(t);
    return r;
}

void PlantModel::answer(SimUnit& unit) {
    ++polls;
    if (silentPolls > 0) {
        --silentPolls;
        return;
    }
    QByteArray r = record();
    // An overwrite that would reach past the end is skipped, so the record keeps its length.
    for (const Overwrite& o : overwrites)
        if (o.position >= 1 && o.position - 1 + o.text.size() <= r.size()) r.replace(o.position - 1, o.text.size(), o.text);
    if (truncateAt >= 0) r.truncate(truncateAt);
    sendPaced(unit, r + "presss", delayMs, baud);
}

void PlantModel::answerMonitors(SimUnit& unit, double version) {
    if (version < 8) return;
    ++monitorPolls;
    if (silentMonitorPolls > 0) {
        --silentMonitorPolls;
        return;
    }
    sendPaced(unit, alarmRecord(version) + "motorv", delayMs, baud);
}

}  // namespace unitsim
