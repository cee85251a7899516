#pragma once
// Where the selected unit's connection preferences stand in its info table.
#include "common/InfoCells.h"

#include <QVariant>

namespace unitprefs {

// Rows of the info column that holds the connection preferences.
constexpr int kPrefColumn = infocell::kSettingsColumn;
constexpr int kSerialSettings = infocell::serial_settings.row, kSerialPort = infocell::serial_port.row,
              kConnectionType = infocell::connection_type.row, kDialToneDetect = infocell::dial_tone_detect.row,
              kModemString = infocell::modem_string.row, kFlowControl = infocell::flow_control.row;

inline bool isEmptyCell(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

}  // namespace unitprefs
