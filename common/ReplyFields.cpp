/*
 * Reads numbers and flags at fixed positions of a reply. The readers cut their text with field(),
 * and number() and whole() pass it on to scan(), which must use up every character. A failure
 * comes back as an empty optional, so an unreadable field stays distinct from a zero.
 */
#include "common/ReplyFields.h"

namespace reply {

namespace {

// QChar::isDigit() would also accept digits of other scripts, which subtracting '0' would turn
// into wrong values.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Splits a field into sign, digits and fraction; false when it is not of the strict form.
bool scan(QStringView f, bool point, bool& negative, qint64& units, qint64& fraction, int& fractionDigits) {
    int i = 0;
    const int n = int(f.size());
    while (i < n && f[i] == QLatin1Char(' ')) ++i;
    // Kept apart from the digits, since "-0.5" has units 0 and would lose its sign there.
    negative = false;
    if (i < n && (f[i] == QLatin1Char('-') || f[i] == QLatin1Char('+'))) negative = f[i++] == QLatin1Char('-');
    units = 0;
    fraction = 0;
    fractionDigits = 0;
    int digits = 0;
    while (i < n && isDigit(f[i])) {
        units = units * 10 + (f[i++].unicode() - '0');
        ++digits;
    }
    if (point && i < n && f[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(f[i])) {
            fraction = fraction * 10 + (f[i++].unicode() - '0');
            // The count keeps leading zeros: "1.05" gives units 1, fraction 5 and two places, so
            // number() adds 5 / 100.
            ++fractionDigits;
            ++digits;
        }
    }
    // With point set, ".5" and "5." both pass, but a sign or point alone has no digit.
    if (digits == 0 || digits > 18) return false;
    while (i < n && f[i] == QLatin1Char(' ')) ++i;
    return i == n;
}

}  // namespace

QStringView field(QStringView text, int position, int width) {
    // A field may end exactly at the last character: position 4 with width 2 needs 5 characters.
    if (position < 1 || width < 1 || position - 1 + qsizetype(width) > text.size()) return {};
    return text.mid(position - 1, width);
}

std::optional<double> number(QStringView text, int position, int width, bool point) {
    const QStringView f = field(text, position, width);
    bool negative;
    qint64 units, fraction;
    int fractionDigits;
    if (f.isEmpty() || !scan(f, point, negative, units, fraction, fractionDigits)) return std::nullopt;
    double v = double(units);
    double scale = 1;
    for (int k = 0; k < fractionDigits; ++k) scale *= 10;
    v += double(fraction) / scale;
    return negative ? -v : v;
}

std::optional<qint64> whole(QStringView text, int position, int width) {
    const QStringView f = field(text, position, width);
    bool negative;
    qint64 units, fraction;
    int fractionDigits;
    if (f.isEmpty() || !scan(f, false, negative, units, fraction, fractionDigits)) return std::nullopt;
    return negative ? -units : units;
}

std::optional<int> digit(QStringView text, int position) {
    const QStringView f = field(text, position, 1);
    if (f.isEmpty() || !isDigit(f[0])) return std::nullopt;
    return f[0].unicode() - '0';
}

}  // namespace reply
