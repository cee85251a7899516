/*
 * Turns raw line bytes into text that can be read and told apart, byte by byte.
 */
#include "sim/Frame.h"

namespace unitsim {

QByteArray printable(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Without the cast a signed char above 0x7f would be negative and hex[c >> 4] would index
        // before the table. EOT, for example, comes out as \x04.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c >= 0x20 && c < 0x7f) {
                out += ch;
            } else {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            }
        }
    }
    return out;
}

} // namespace unitsim
