#pragma once
// Where the selected unit's connection preferences stand in its info table.
#include <QVariant>

namespace unitprefs {

// Rows of info column 41 that hold the connection preferences.
constexpr int kPrefColumn = 41;
constexpr int kSerialSettings = 2, kSerialPort = 3, kConnectionType = 4, kDialToneDetect = 5, kModemString = 6,
              kFlowControl = 7;

inline bool isEmptyCell(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

}  // namespace unitprefs
