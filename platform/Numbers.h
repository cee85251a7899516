#pragma once
// Number text as the windows read and write it, independent of the user's locale.
#include <QString>
#include <QVariant>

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
// "#0.0": one decimal, at least one digit before the point, halves rounded away from zero on
// the number's decimal text (0.15 gives 0.2, -0.25 gives -0.3).
QString OneDecimal(double v);
// Number of a cell that may hold text or a number; ok false when it is not numeric.
double ToNumber(const QVariant& v, bool* ok = nullptr);

}  // namespace platform
