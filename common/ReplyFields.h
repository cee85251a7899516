#pragma once
// Fields of the unit's fixed-layout replies, read by position (the first character is 1).
// One strict reader for every decoder: a field is read whole or not at all.
#include <QStringView>

#include <optional>

namespace reply {

// The text at position..position+width-1; empty when the reply does not hold all of it.
QStringView field(QStringView text, int position, int width);

// A number field: blanks, an optional sign, digits and blanks; with `point`, digits may hold
// one decimal point. Anything else, or a field past the reply's end, is unreadable.
std::optional<double> number(QStringView text, int position, int width, bool point = false);
// The same for whole numbers.
std::optional<qint64> whole(QStringView text, int position, int width);

// A one-character flag: a digit, anything else unreadable.
std::optional<int> digit(QStringView text, int position);

}  // namespace reply
