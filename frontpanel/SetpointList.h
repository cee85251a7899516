#pragma once
// The controller's set point function numbers 1-119 with their names, as the front panel
// window shows them and as they are printed. Both copies are fixed text: each entry is the
// number left-aligned in 6 characters (an asterisk after it where the function needs the CAL
// switch at the unit) and the name in 16.
#include <QString>
#include <QStringList>

namespace setpoint_list {

constexpr int kEntries = 119;
constexpr int kEntryWidth = 22;

// Entry n (1-119) as shown on screen / as printed.
QString screenEntry(int n);
QString printedEntry(int n);

QStringList screenEntries();
QStringList printedEntries();

// The on-screen list as one text: entries joined by CR LF, none after the last.
QString screenText();

// The help page listing the on-screen entries.
QString helpPage();

}  // namespace setpoint_list
