/*
 * Plays the unit's part in a set point write. answer() takes one frame: "X" or "V" settles the
 * write before it, a "P" command is recorded and echoed, and for anything else it returns false so
 * the caller can try elsewhere. The recorded writes, the acknowledgements and the state of the
 * last write build up from call to call.
 */
#include "sim/ParamEcho.h"

#include "sim/SimUnit.h"

#include <cctype>

namespace unitsim {

namespace {
constexpr qint64 kDuplicateGapMs = 100;
}

bool ParamEcho::isWrite(const Frame& frame) {
    return (frame.preamble == 61 || frame.preamble == 105) && frame.eot && frame.body.startsWith('P');
}

bool ParamEcho::answer(SimUnit& unit, const Frame& frame) {
    if (frame.preamble == 0 && !frame.eot && (frame.body == "X" || frame.body == "V")) {
        acks.push_back({frame.at, frame.body.at(0)});
        if (!writes.empty()) writes.back().acks += frame.body.at(0);
        // Only the first letter after a write settles it; a later one is recorded but leaves the
        // state alone.
        if (state == State::Awaiting) state = frame.body == "X" ? State::Accepted : State::Abandoned;
        return true;
    }
    if (!isWrite(frame)) return false;
    // "P65,1,2," gives the fields 65, 1 and 2; function 65 makes it an order write with the values
    // 1 and 2.
    Write w{frame.at, frame.preamble, frame.body, {}, false, {}, false, {}};
    // The fields each end with a ",", so the last split part is empty.
    w.fields = frame.body.mid(1).split(',');
    if (!w.fields.isEmpty() && w.fields.last().isEmpty()) w.fields.removeLast();
    const QByteArray function = w.fields.value(0);
    w.order = function == "65" || function == "90" || function == "100";
    if (w.order) w.values = w.fields.mid(1);
    state = State::Awaiting;

    Echo how = standing;
    if (!next.empty()) {
        how = next.front();
        next.pop_front();
    }
    QByteArray echo = echoOf(frame.body);
    // With changeValue 4 the echo "1,2,3,0,55,1,sret" is searched from index 8, past four commas,
    // and the first 5 goes out as 9.
    if (how.changeValue >= 0) {
        // The field's first digit, found by counting the commas before it.
        qsizetype at = 0;
        for (int i = 0; i < how.changeValue && at >= 0; ++i) {
            const qsizetype comma = echo.indexOf(',', at);
            at = comma < 0 ? -1 : comma + 1;
        }
        while (at >= 0 && at < echo.size() && !std::isdigit(static_cast<unsigned char>(echo[at])) && echo[at] != ',') ++at;
        if (at >= 0 && at < echo.size() && std::isdigit(static_cast<unsigned char>(echo[at]))) how.changeAt = int(at);
    }
    if (how.changeAt >= 0 && how.changeAt < echo.size()) {
        echo[how.changeAt] = echo[how.changeAt] == '9' ? '8' : '9';
        w.echoWrong = !how.silent;
    }
    writes.push_back(w);
    if (how.silent) return true;
    echo = how.before + echo + how.after;
    if (how.chunk <= 0) {
        unit.send(echo, how.delayMs);
    } else {
        // The reply delay applies to the first chunk only; the others follow at least 1 ms apart.
        for (qsizetype i = 0; i < echo.size(); i += how.chunk)
            unit.send(echo.mid(i, how.chunk), i == 0 ? how.delayMs : std::max<qint64>(how.chunkGapMs, 1));
    }
    if (how.duplicate) unit.send(echo, kDuplicateGapMs);
    return true;
}

}  // namespace unitsim
