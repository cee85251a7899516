/*
 * Hands over a log one record per request. answer() sets the starting record and sendNext() sends
 * the one at from_ + sent_, moves on and, at the last record, closes the upload and advances
 * newMark. An upload that stops early leaves newMark alone, so its new records are offered again.
 */
#include "sim/LogReply.h"

#include "sim/SimUnit.h"

namespace unitsim {

namespace {
constexpr int kChannels = 216;
constexpr int kFlagCharacters = 224;

QByteArray right(const QByteArray& text, int width) { return text.rightJustified(width, ' ', true); }
}  // namespace

// Date, year, time and count take 23 characters. A power record is then 23 + 6 + 9 + 1 + 5 = 44
// long, while a data record with two flagged channels is 23 + 224 + 12 + 6 + 5 = 270.
QByteArray LogReply::record(const LogEntry& e, const QByteArray& count, bool last) const {
    QByteArray out = e.dayMonth.leftJustified(6, ' ', true) + right(e.year, 6) + e.time.leftJustified(5, ' ', true) +
                     right(count, 6);
    if (kind_ == Power) return out + right(e.period, 6) + right(e.watts, 9) + (last ? '1' : '0') + keyword();
    QByteArray flags(kFlagCharacters, '0');
    QByteArray values;
    for (int c = 1; c <= kChannels; ++c) {
        const auto it = e.values.find(c);
        if (it == e.values.end()) continue;
        flags[c - 1] = '1';
        values += right(it->second, 6);
    }
    // Done after the values are collected, so a blanked channel that has a value still sends its
    // six characters.
    if (e.blankFlag >= 1 && e.blankFlag <= kChannels) flags[e.blankFlag - 1] = ' ';
    return out + flags + values + right(last ? "1" : "0", 6) + keyword();
}

void LogReply::send(SimUnit& unit, const QByteArray& bytes, qint64 delayMs) {
    unit.setChunking(chunkBytes, chunkGapMs);
    unit.send(bytes, delayMs);
    // The chunk setting belongs to the unit, not to this log, so it goes back to 0 after the reply
    // is handed over.
    unit.setChunking(0);
}

void LogReply::sendNext(SimUnit& unit) {
    const size_t index = from_ + sent_;
    // Leaves before sent_ moves, so answerLate() later sends the very record that was held back.
    if (silentAfter >= 0 && sent_ >= size_t(silentAfter)) return;
    const bool last = index + 1 >= records.size();
    // The count covers this upload, not the whole log: 10 records with the mark at 7 announce 3.
    const QByteArray n = count ? *count : QByteArray::number(qulonglong(records.size() - from_));
    // The default -1 becomes the largest size_t, which sent_ does not reach, so no record is late.
    const qint64 delay = sent_ == size_t(lateAfter) ? lateMs : delayMs;
    ++sent_;
    if (last) {
        // Handed over: the next request of new records starts behind it.
        active_ = false;
        newMark = records.size();
    }
    QByteArray bytes = record(records[index], n, last);
    bytes += trailer;
    trailer.clear();
    send(unit, bytes, delay);
}

bool LogReply::answer(SimUnit& unit, const Frame& frame) {
    if (frame.preamble != 0) return false;
    const QByteArray all = kind_ == Data ? "S" : "s";
    const QByteArray fresh = kind_ == Data ? "U" : "u";
    const QByteArray clear = kind_ == Data ? "Q" : "q";
    if (!frame.eot && (frame.body == all || frame.body == fresh)) {
        ++requests;
        // The limit keeps the start within the list if the mark lies beyond its end.
        from_ = frame.body == all ? 0 : std::min(newMark, records.size());
        sent_ = 0;
        active_ = from_ < records.size();
        if (!active_) {
            send(unit, "no data log" + keyword(), delayMs);
            return true;
        }
        sendNext(unit);
        return true;
    }
    // A bare EOT counts for this log only while its upload is open; after the last record it is
    // refused with false.
    if (frame.eot && frame.body.isEmpty() && active_) {
        ++nextRecords;
        sendNext(unit);
        return true;
    }
    if (frame.eot && frame.body == clear) {
        ++clears;
        records.clear();
        newMark = 0;
        // Closes the upload too, or the next bare EOT would index into the emptied list.
        active_ = false;
        if (!silentClear) send(unit, kind_ == Data ? "dlres" : "plres", delayMs);
        return true;
    }
    return false;
}

}  // namespace unitsim
