/*
 * Turns typed or stored text into numbers and numbers back into text, with Qt's locale-free
 * conversions. IsNumeric, ToNumber and Val read loosely, taking blanks and a d or D exponent,
 * while WholeDigits and WholeNumber accept little besides digits. On the way out, Fixed rounds on
 * decimal digits, and the one-decimal forms go through it.
 */
#include "platform/Numbers.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace platform {

bool IsNumeric(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
    return re.match(text).hasMatch();
}

bool IsNumeric(const QVariant& v) {
    if (v.isNull()) return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return IsNumeric(v.toString());
    }
}

double ToNumber(const QVariant& v, bool* ok) {
    const bool numeric = IsNumeric(v);
    if (ok) *ok = numeric;
    if (!numeric) return 0;
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        t.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
        return t.toDouble();
    }
    return v.toDouble();
}

double Val(const QString& text) {
    QString t;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) t += c;
    // With the blanks gone, "1 2 kg" is read as 12.
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return 0;
    QString n = m.captured(0);
    n.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    return n.toDouble();
}

qint64 RoundHalfEven(double v) { return qint64(std::nearbyint(v)); }

QString NumText(double v) {
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    // Needed at the upper edge: 999999999999999.9 rounds to "1e+15" at 15 digits though it is
    // below the limit, so it is written out instead.
    if (s.contains(QLatin1Char('e')) && std::fabs(v) >= 1e-4 && std::fabs(v) < 1e15) s = QString::number(v, 'f', 10);
    if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

QString Fixed(double v, int decimals, int wholeDigits) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return QString::number(v, 'f', decimals);
    // The decimal digits as the number is written (15 significant), not its binary expansion.
    const QString digits = QString::number(std::fabs(v), 'f', std::max(0, 14 - int(std::floor(std::log10(std::max(std::fabs(v), 1.0))))));
    const int point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    // The padding guarantees the digit after the last one kept, which the rounding reads even when
    // the number has no point.
    const QString fraction = (point < 0 ? QString() : digits.mid(point + 1)).leftJustified(decimals + 1, QLatin1Char('0'));
    qint64 unit = 1;
    for (int d = 0; d < decimals; ++d) unit *= 10;
    // 0.15 to one decimal: whole is 0 and fraction starts "15", so scaled is 0 * 10 + 1 = 1; the
    // next digit, 5, lifts it to 2, giving "0.2".
    qint64 scaled = whole.toLongLong() * unit + (decimals > 0 ? fraction.left(decimals).toLongLong() : 0);
    if (fraction[decimals].digitValue() >= 5) ++scaled;
    QString text = QString::number(scaled / unit).rightJustified(wholeDigits, QLatin1Char('0'));
    if (decimals > 0) text += QLatin1Char('.') + QString::number(scaled % unit).rightJustified(decimals, QLatin1Char('0'));
    // The sign is decided after rounding, so -0.04 to one decimal gives "0.0".
    return v < 0 && scaled != 0 ? QLatin1Char('-') + text : text;
}

QString OneDecimal(double v) { return Fixed(v, 1); }

QString Tenths(double n) { return OneDecimal(n / 10.0); }

int WholeDigits(const QString& text, bool minus) {
    QStringView t(text);
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    if (minus && t.startsWith(QLatin1Char('-'))) t = t.mid(1);
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    return int(t.size());
}

std::optional<qint64> WholeNumber(const QString& text, bool minus) {
    if (!WholeDigits(text, minus)) return std::nullopt;
    bool ok = false;
    // Digits alone can still overflow: 9223372036854775808 is one too many for 64 bits and gives
    // nullopt.
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

}  // namespace platform
