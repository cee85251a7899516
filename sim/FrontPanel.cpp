/*
 * Recognises front panel keys and composes the screen sent in reply. answer() runs a frame through
 * decode(), records the key, echoes its marking on the fourth display line and returns screen(),
 * which lays out the public fields at fixed widths. The caller does the sending, so a missing
 * result means there is nothing to send.
 */
#include "sim/FrontPanel.h"

namespace unitsim {

namespace {

// The unit's keys: markings by index, and the codes each hand answers to.
struct KeyRow {
    const char* left;
    const char* right;
};
// Row number equals key index, the same for both forms of a key: byte 0xA0 is 0xA0 - 0x94 = 12 on
// the right hand, "CLEAR".
const KeyRow kKeyTable[16] = {
    {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}, {"7", "7"},
    {"8", "8"}, {"9", "9"}, {"-", "AND"}, {".", "TO"}, {"UP", "CLEAR"}, {"DOWN", "ENTER"},
    {"SET FUNCTIONS", "(none)"}, {"DISPLAY", "REFRESH"},
};
constexpr int kFirstLeftByte = 0xA4;   // 164-179: left hand 0-15
constexpr int kFirstRightByte = 0x94;  // 148-163: right hand 0-15
constexpr int kZRun = 41;

QString fit(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

}  // namespace

std::optional<FrontPanel::Key> FrontPanel::decode(const Frame& frame)
{
    // Both key forms come without an EOT, so a frame that ended with one is no key even if its
    // bytes match.
    if (frame.eot)
        return std::nullopt;
    if (frame.preamble == kZRun && frame.body.size() == 2) {
        const char hand = frame.body[0];
        // The sixteen key characters run on past '9': ':' gives 10 and '?' gives 15.
        const int index = static_cast<unsigned char>(frame.body[1]) - '0';
        if ((hand == 'g' || hand == 'h') && index >= 0 && index < 16)
            return Key{hand == 'g', index};
        return std::nullopt;
    }
    if (frame.preamble == 0 && frame.body.size() == 1) {
        const int b = static_cast<unsigned char>(frame.body[0]);
        if (b >= kFirstLeftByte && b < kFirstLeftByte + 16)
            return Key{true, b - kFirstLeftByte};
        if (b >= kFirstRightByte && b < kFirstRightByte + 16)
            return Key{false, b - kFirstRightByte};
    }
    return std::nullopt;
}

QString FrontPanel::marking(Key key)
{
    // The mask keeps an index from outside 0-15 within the table; 16 would read row 0.
    const KeyRow& row = kKeyTable[key.index & 15];
    return QString::fromLatin1(key.left ? row.left : row.right);
}

QByteArray FrontPanel::screen(double version) const
{
    // Before the keyword the screen has 4 x 20 + 14 + 8 = 102 characters, or 86 with 16 columns.
    const int width = version >= 7 ? 20 : 16;
    QString out;
    for (const QString& line : lines)
        out += fit(line, width);
    out += fit(ledValue, 7) + QLatin1Char(' ') + fit(channel, 5) + QLatin1Char(' ');
    for (int k = 0; k < 8; ++k)
        out += QLatin1Char(k == badFlag ? badFlagChar : flags[k]);
    if (cutTo >= 0)
        out.truncate(cutTo);
    return out.toLatin1() + "frosfront";
}

std::optional<QByteArray> FrontPanel::answer(const Frame& frame, double version)
{
    const std::optional<Key> key = decode(frame);
    if (!key)
        return std::nullopt;
    // The key is recorded and echoed before the silence check, so a key without a reply still
    // shows on the next screen unless another key replaces it.
    keys.push_back(*key);
    lines[3] = QStringLiteral("KEY ") + marking(*key);
    if (silentKeys > 0) {
        --silentKeys;
        return std::nullopt;
    }
    return screen(version);
}

} // namespace unitsim
