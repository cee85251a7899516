#pragma once
// Number text as the windows read and write it, independent of the user's locale.
#include <QString>
#include <QVariant>
#include <optional>

namespace platform {

// Optional blanks, sign, digits with at most one decimal point (at least one digit), optional exponent.
bool IsNumeric(const QString& text);
bool IsNumeric(const QVariant& v);
// Leading number of a text, 0 when there is none (blanks inside are skipped, as the toolkit did).
double Val(const QString& text);
// Round half to even, as the toolkit's integer conversions do.
qint64 RoundHalfEven(double v);
// Shortest plain text of a number: "12", "-0.5", "2400"; never an exponent for ordinary sizes.
QString NumText(double v);
// A fixed pattern: "#0" (0 decimals), "#00" (0 decimals, 2 whole digits), "#0.0" (1 decimal):
// `decimals` (0-3) after the point, at least `wholeDigits` before it, halves rounded away from
// zero on the number's decimal text (0.15 gives 0.2, -0.25 gives -0.3), never "-0".
QString Fixed(double v, int decimals, int wholeDigits = 1);
// "#0.0".
QString OneDecimal(double v);
// "#0.0" of a tenth of the number: a reading in tenths of a degree as the windows show it.
QString Tenths(double n);
// A whole number as the operator types it: digits only, one leading "-" where `minus` allows it;
// no blank, "+", point or exponent (a single line end closing the text is let through). The
// count of its digits, 0 when the text is no such number.
int WholeDigits(const QString& text, bool minus = false);
// Its value, when it is one and fits 64 bits.
std::optional<qint64> WholeNumber(const QString& text, bool minus = false);
// Number of a cell that may hold text or a number; ok false when it is not numeric.
double ToNumber(const QVariant& v, bool* ok = nullptr);

}  // namespace platform
