/*
 * Splits a byte stream into frames however the bursts fall. feed() appends to the held bytes and
 * cuts frames from the front: it counts the 'Z' run, tries the fixed shapes through
 * eotlessLength(), then looks for an EOT. What is left waits for the next feed() or is ended by
 * flush().
 */
#include "sim/FrameReader.h"

namespace unitsim {

namespace {

bool isOneByteCommand(unsigned char c)
{
    switch (c) {
    case 'K': case 'X': case 'V': case 'e': case 'S': case 'U': case 's': case 'u':
        return true;
    default:
        return c >= 148 && c <= 179; // front panel keys, both hands
    }
}

// Length of the EOT-less command at the start of `rest` (the bytes after a run of
// `preamble` 'Z'), or 0 when `rest` does not start with a complete one.
qsizetype eotlessLength(int preamble, const QByteArray& rest)
{
    if (rest.isEmpty())
        return 0;
    const auto first = static_cast<unsigned char>(rest[0]);
    switch (preamble) {
    case 0:
        if (isOneByteCommand(first))
            return 1;
        if (rest.startsWith("+++"))
            return 3;
        if (rest.startsWith("AT")) {
            const qsizetype crlf = rest.indexOf("\r\n");
            const qsizetype eot = rest.indexOf(Eot);
            // An EOT ahead of the CR LF means the text is an ordinary frame, so it is left to the
            // EOT search in feed().
            if (crlf >= 0 && (eot < 0 || crlf < eot))
                return crlf + 2;
        }
        return 0;
    case 34:
        return rest.startsWith("ATH") ? 3 : 0;
    case 41:
        // With only the hand letter in, the result is 0 and the bytes stay held until the key
        // character follows.
        if ((first == 'g' || first == 'h') && rest.size() >= 2) {
            const auto key = static_cast<unsigned char>(rest[1]);
            if (key >= '0' && key <= '?')
                return 2;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

std::vector<Frame> FrameReader::feed(const QByteArray& burst, qint64 at)
{
    m_held += burst;
    m_lastAt = at;
    std::vector<Frame> frames;
    for (;;) {
        int preamble = 0;
        while (preamble < m_held.size() && m_held[preamble] == 'Z')
            ++preamble;
        // More 'Z' may still come, and cutting here would split the count that selects the shape.
        if (preamble == m_held.size())
            break; // nothing after the run yet
        const QByteArray rest = m_held.mid(preamble);
        // Tried before the EOT search; otherwise "K" followed by "J007" and EOT would become one
        // frame "KJ007".
        if (const qsizetype n = eotlessLength(preamble, rest)) {
            frames.push_back({at, preamble, rest.left(n), false});
            m_held.remove(0, preamble + n);
            continue;
        }
        const qsizetype eot = rest.indexOf(Eot);
        if (eot < 0)
            break; // wait for the rest
        frames.push_back({at, preamble, rest.left(eot), true});
        m_held.remove(0, preamble + eot + 1);
    }
    return frames;
}

std::optional<Frame> FrameReader::flush()
{
    if (m_held.isEmpty())
        return std::nullopt;
    int preamble = 0;
    while (preamble < m_held.size() && m_held[preamble] == 'Z')
        ++preamble;
    // Stamped with the arrival of the last burst, not with the moment of the flush. A run of 'Z'
    // alone gives an empty body.
    Frame f{m_lastAt, preamble, m_held.mid(preamble), false};
    m_held.clear();
    return f;
}

} // namespace unitsim
