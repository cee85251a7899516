// The evaporator add-on window's report.
#include "status/tables/frmcoilmark.h"

#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "status/tables/PrintedAt.h"

#include <QLocale>

// Prints a short report of the title, the unit's ID, the time of printing and the last update
// time. ID and update time are taken from the boxes as they stand, so printing asks the unit for
// nothing.
void frmcoilmark::printgraph_Click() {
    platform::Printer& p = forms.printer();
    platform::PrintReport(p, ui(), 8, [&] {
        const QDateTime now = clock().now();
        const QString crlf = QStringLiteral("\r\n");
        p.Print(QStringLiteral("Orbel Instruments Frostrel Current Temperature Status") + crlf + crlf +
                QStringLiteral("Frostrel ID  ") + Text10[0]->text() + crlf + crlf + QStringLiteral("Printed at  ") +
                printedAt(now) + crlf + crlf +
                QStringLiteral("Frostrel Date and Time  ") + Text10[2]->text() + crlf + crlf);
    });
}
