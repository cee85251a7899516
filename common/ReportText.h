#pragma once
// What every printed report says the same way: when it was printed, and the box for a printer
// that gave up (its job dropped first, so nothing of it reaches the next one).
#include <QDateTime>
#include <QString>

namespace platform {
class Printer;
class Ui;
}  // namespace platform

namespace report {

// The date and the time as the system writes them short, three spaces between.
QString printedAt(const QDateTime& now);

// Drops the job in progress and shows "Printer Fail".
void printerFail(platform::Printer& printer, platform::Ui& ui);

}  // namespace report
