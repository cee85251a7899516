/*
 * Plays a stored list of alarms out one record per request. In answer, "D" and "b" choose the
 * start index, reset the sent counter and send the first record through sendNext; each bare EOT
 * then sends one more while the upload is active. Sending the last record ends the upload and
 * moves newMark, where the next "b" begins.
 */
#include "sim/AlarmReply.h"

#include "sim/SimUnit.h"

#include <algorithm>
#include <cstdlib>

namespace unitsim {

namespace {

constexpr int kPreamble = 85;

// A number as the alarm record carries it: sign and five digits.
QByteArray signedSix(int v) {
    // Zeros fill the width, so -1001 becomes "-01001"; a number past 99999 loses its trailing
    // digits rather than widening the record.
    return (v < 0 ? QByteArray("-") : QByteArray("+")) + QByteArray::number(std::abs(v)).rightJustified(5, '0', true);
}

}  // namespace

QByteArray AlarmReply::record(const AlarmEntry& e, int count, bool last) {
    QByteArray out = signedSix(e.channel) + e.description.leftJustified(6, ' ', true) + signedSix(count) +
                     signedSix(1236) + signedSix(e.day) + signedSix(e.month) + signedSix(e.hour) +
                     signedSix(e.minute) + signedSix(e.value) + (last ? '0' : '1') + "almlog";
    // An overwrite that would run past the end is dropped whole, so the record keeps its length.
    if (e.overwriteAt >= 1 && e.overwriteAt - 1 + e.overwrite.size() <= out.size())
        out.replace(e.overwriteAt - 1, e.overwrite.size(), e.overwrite);
    return out;
}

void AlarmReply::sendNext(SimUnit& unit) {
    // Returns before sent_ moves and leaves the upload active, so answerLate can send this same
    // record.
    if (silentAfter >= 0 && sent_ >= size_t(silentAfter)) return;
    const size_t index = from_ + sent_;
    const bool last = index + 1 >= records.size();
    const int n = count ? *count : int(records.size() - from_);
    // The default -1 converts to the largest size_t, which sent_ does not reach, so no notice goes
    // out.
    if (sent_ == size_t(announceBefore)) unit.send("alm-new", delayMs);
    const qint64 delay = sent_ == size_t(lateAfter) ? lateMs : delayMs;
    ++sent_;
    if (last) {
        // Handed over: the next request of new alarms starts behind it.
        active_ = false;
        newMark = records.size();
    }
    unit.send(record(records[index], n, last), delay);
}

bool AlarmReply::answer(SimUnit& unit, const Frame& frame) {
    if (frame.preamble == 0 && !frame.eot && frame.body == "V") {
        // Every exchange under way hears it: the frame stays for the others too.
        if (active_) ++abandons;
        active_ = false;
        return false;
    }
    if (frame.preamble == 0 && frame.eot && frame.body.isEmpty()) {
        if (!active_) return false;
        ++nextRecords;
        sendNext(unit);
        return true;
    }
    if (frame.preamble != kPreamble || !frame.eot) return false;
    if (frame.body == "D" || frame.body == "b") {
        ++requests;
        from_ = frame.body == "D" ? 0 : std::min(newMark, records.size());
        sent_ = 0;
        active_ = from_ < records.size();
        if (!active_) {
            unit.send("no data logalmlog", delayMs);
            return true;
        }
        sendNext(unit);
        return true;
    }
    if (frame.body == "E") {
        ++clears;
        const bool had = !records.empty();
        records.clear();
        newMark = 0;
        active_ = false;
        if (!silentClear) unit.send(had ? "realarms" : "noalarms", delayMs);
        return true;
    }
    return false;
}

void AlarmReply::announce(SimUnit& unit) const { unit.send("alm-new"); }

}  // namespace unitsim
