#pragma once

#include "sim/Frame.h"

#include <optional>
#include <vector>

namespace unitsim {

// Cuts the bytes the program writes into frames.
//
// Most commands end at EOT. The few that carry no EOT have fixed shapes, and a
// frame of such a shape ends as soon as its bytes are in:
//   no 'Z':   one of the one-letter commands K X V e S U s u, or one front panel
//             key byte (148-179);
//   34 'Z':   "ATH" (the disconnect request);
//   41 'Z':   "g" or "h" and one key character '0'..'?';
//   no 'Z':   a modem line "AT..." up to and including CR LF, or "+++".
// Anything else runs to the next EOT. Bytes that end a burst without completing
// a frame are held for the next burst; flush() ends them as they stand (the
// caller does that after a quiet gap, so a stray text never swallows the next
// command).
class FrameReader {
public:
    // One read burst, stamped with the time it arrived; returns the frames it completed.
    std::vector<Frame> feed(const QByteArray& burst, qint64 at);

    // Ends held bytes as a frame without EOT; nothing when none are held.
    std::optional<Frame> flush();

    bool holding() const { return !m_held.isEmpty(); }
    void reset() { m_held.clear(); }

private:
    QByteArray m_held;
    qint64 m_lastAt = 0;
};

} // namespace unitsim
