#pragma once
// Values as the channel records carry them, and the download record of one row with the echo
// the unit gives back for it. Pure: the download builds the record it sends from a row of
// `setpoints` here, and the reply decoders' fuzz target builds the same.
#include <QString>
#include <QVariant>

#include <functional>

namespace transfer {

// A number as the record's text carried it: whole numbers stay whole.
QVariant numberValue(double n);
// A stored value as the unit reads it: plain decimal text, never an exponent; nothing for an
// empty cell.
QString plainText(const QVariant& v);
// The download record of channel index `index` for a unit at `version`, without its command
// letter: the index and every value the record carries, each followed by ",". `cell` gives the
// row's value of a `setpoints` column; associated channels go counted from 1.
QString downloadRecord(int index, double version, const std::function<QVariant(int column)>& cell);
// What the unit echoes for a download record before it is told to store it.
QString downloadEcho(const QString& record);

}  // namespace transfer
