#pragma once
// The unit's data log and power log and how it hands them over: "S"/"U" (data) or "s"/"u"
// (power) start an upload of all or of the new records, each bare EOT asks for the next one,
// and "Q"/"q" + EOT empties the log. A data log record: day and month (6), year (6), time (5),
// count (6), 224 channel flags, six characters per flagged channel, a six-character more-field,
// "histy". A power log record: the same date and count, period (6), watts (9), a one-character
// more-field, "power". With nothing to send the unit answers "no data log" and the keyword.
#include "sim/Frame.h"

#include <QByteArray>

#include <map>
#include <optional>
#include <vector>

namespace unitsim {

class SimUnit;

struct LogEntry {
    QByteArray dayMonth = "12/01/";
    QByteArray year = "2026";  // right-aligned in its six characters
    QByteArray time = "14:30";
    // Data log: the flagged channels and their value texts (right-aligned in six).
    std::map<int, QByteArray> values;
    int blankFlag = 0;  // a channel whose flag goes out as a blank
    // Power log.
    QByteArray period = "900";
    QByteArray watts = "1500";
};

class LogReply {
public:
    enum Kind { Data, Power };
    explicit LogReply(Kind kind) : kind_(kind) {}

    std::vector<LogEntry> records;
    size_t newMark = 0;  // records before it went out in an upload that ended

    // ---- how the unit answers ----
    std::optional<QByteArray> count;  // sent in place of the number of records
    qint64 delayMs = 0;               // before every reply
    int silentAfter = -1;             // an upload stops after this many records
    // The record after this many goes out `lateMs` late: handed over all the same, however the
    // program ended its wait meanwhile.
    int lateAfter = -1;
    qint64 lateMs = 0;
    bool silentClear = false;         // the clear is not answered
    int chunkBytes = 0;               // replies go out in writes of this size
    qint64 chunkGapMs = 0;
    QByteArray trailer;  // sent in the same write as the next record (a notice), then cleared

    int requests = 0, nextRecords = 0, clears = 0;

    // The record as it goes out, keyword included.
    QByteArray record(const LogEntry& e, const QByteArray& count, bool last) const;
    // Answers a frame of this log; false when the frame is none of its commands.
    bool answer(SimUnit& unit, const Frame& frame);
    // Another log's request: this upload no longer waits for its EOT.
    void abandon() { active_ = false; }
    bool active() const { return active_; }
    // The request left unanswered by silentAfter is answered now, and the upload goes on.
    void answerLate(SimUnit& unit) {
        silentAfter = -1;
        if (active_) sendNext(unit);
    }
    // The first record the last upload request was answered from (0 for all, the new mark for
    // the new ones).
    size_t uploadFrom() const { return from_; }
    // Records the upload under way has sent.
    size_t sent() const { return sent_; }

private:
    void sendNext(SimUnit& unit);
    void send(SimUnit& unit, const QByteArray& bytes, qint64 delayMs);
    QByteArray keyword() const { return kind_ == Data ? "histy" : "power"; }

    Kind kind_;
    bool active_ = false;
    size_t from_ = 0, sent_ = 0;
};

}  // namespace unitsim
