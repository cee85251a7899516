#pragma once
// The unit's alarm log and how it hands it over. 85 "Z" then "D" (all alarms) or "b" (the new
// ones) and EOT start an upload; each bare EOT asks for the next record; "V" abandons it.
// A record: channel, description (6 characters), count, a spare number, day, month, hour,
// minute, value (each number signed in six characters), a one-character more-field ("1": more
// follow) and "almlog". With nothing to send the unit answers "no data log" and "almlog".
// 85 "Z", "E", EOT empties the log: "realarms", or "noalarms" when it was empty already.
// "alm-new" is sent when a test says so.
#include "sim/Frame.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace unitsim {

class SimUnit;

struct AlarmEntry {
    int channel = 8;
    QByteArray description = "Ch 8  ";
    int day = 5, month = 11, hour = 12, minute = 43;
    int value = -1001;
    // Written over the record from this position (1-based) as it goes out: an unreadable field.
    int overwriteAt = 0;
    QByteArray overwrite;
};

class AlarmReply {
public:
    std::vector<AlarmEntry> records;
    size_t newMark = 0;  // records before it went out in an upload that ended

    // ---- how the unit answers ----
    std::optional<int> count;  // sent in place of the number of records
    qint64 delayMs = 0;        // before every reply
    int silentAfter = -1;      // an upload stops after this many records
    // The record after this many goes out `lateMs` late: handed over all the same, however the
    // program ended its wait meanwhile ("V" comes after it).
    int lateAfter = -1;
    qint64 lateMs = 0;
    bool silentClear = false;  // the clear is not answered
    int announceBefore = -1;   // "alm-new" goes out on its own before this record of an upload

    int requests = 0, nextRecords = 0, clears = 0, abandons = 0;

    // The record as it goes out, keyword included.
    static QByteArray record(const AlarmEntry& e, int count, bool last);
    // Answers a frame of the alarm log; false when the frame is none of its commands.
    bool answer(SimUnit& unit, const Frame& frame);
    // The request left unanswered by silentAfter is answered now, and the upload goes on.
    void answerLate(SimUnit& unit) {
        silentAfter = -1;
        if (active_) sendNext(unit);
    }
    // The unsolicited notice of a new alarm.
    void announce(SimUnit& unit) const;
    // Another log's request: this upload no longer waits for its EOT.
    void abandon() { active_ = false; }
    bool active() const { return active_; }
    // The first record the last upload request was answered from (0 for all, the new mark for
    // the new ones).
    size_t uploadFrom() const { return from_; }
    // Records the upload under way has sent.
    size_t sent() const { return sent_; }

private:
    void sendNext(SimUnit& unit);

    bool active_ = false;
    size_t from_ = 0, sent_ = 0;
};

}  // namespace unitsim
