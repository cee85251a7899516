/*
 * Formats the print time for reports and ends a failed print job with a box.
 */
#include "common/ReportText.h"

#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QLocale>

namespace report {

QString printedAt(const QDateTime& now) {
    // A default-constructed QLocale follows the application's default locale, which is the
    // system's unless the program sets another.
    const QLocale locale;
    return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
           locale.toString(now.time(), QLocale::ShortFormat);
}

void printerFail(platform::Printer& printer, platform::Ui& ui) {
    printer.KillDoc();
    ui.MsgBox(QStringLiteral("Printer Fail"),
              {QStringLiteral("Their was a problem sending to the printer."), QStringLiteral("Check printer setup and if turned on.")},
              platform::Icon::Exclamation);
}

}  // namespace report
