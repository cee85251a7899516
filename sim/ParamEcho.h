#pragma once
// The unit's side of a set point write: a "P" command after a run of 61 or 105 "Z", ended by
// EOT, is echoed back as its fields (the command without the "Z" run and the "P") followed by
// "sret"; the unit then waits for "X" (its echo was right) or "V" (the program gave up).
#include "sim/Frame.h"

#include <QByteArray>
#include <QList>

#include <deque>
#include <vector>

namespace unitsim {

class SimUnit;

class ParamEcho {
public:
    // How the echo of one write goes out.
    struct Echo {
        qint64 delayMs = 0;    // on the unit's clock (the test's, when it has a scheduler)
        int chunk = 0;         // bytes per write; 0: whole
        qint64 chunkGapMs = 1; // between chunks
        int changeAt = -1;     // index of one character sent changed; -1: none
        int changeValue = -1;  // the first digit of this field changed (4: a write's value); -1: none
        QByteArray before;     // stray bytes ahead of the echo
        QByteArray after;      // bytes after "sret" (a line end, say)
        bool silent = false;   // no echo at all
        bool duplicate = false; // the whole echo again 100 ms later
    };
    // Echoes of the next writes, one each, in order; then `standing`.
    std::deque<Echo> next;
    Echo standing;

    struct Write {
        qint64 at = 0;
        int preamble = 0;
        QByteArray body;           // "P" and the fields, without EOT
        QList<QByteArray> fields;  // function, channel, element, flag, value, count
        // An order write (a whole list: 65 compressors, 90 condensers, 100 load shedding)
        // carries only its function and the list's values.
        bool order = false;
        QList<QByteArray> values;
        bool echoWrong = false;  // its echo went out differing from it
        QByteArray acks;         // each "X" and "V" that came while it was the last write
    };
    enum class State { None, Awaiting, Accepted, Abandoned };

    std::vector<Write> writes;
    // Each "X" and "V" with the time it came.
    struct Ack {
        qint64 at = 0;
        char letter = 0;
    };
    std::vector<Ack> acks;
    State state = State::None;  // of the last write

    // True when the frame was a set point write or an acknowledgement, and was dealt with.
    bool answer(SimUnit& unit, const Frame& frame);

    static bool isWrite(const Frame& frame);
    // The echo of a write as the unit sends it, before any knob changes it: the fields of its
    // body (without the "P") and "sret".
    static QByteArray echoOf(const QByteArray& body) { return body.mid(1) + "sret"; }
};

}  // namespace unitsim
