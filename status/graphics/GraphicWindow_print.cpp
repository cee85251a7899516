// What the printed reports of both graphic windows have in common: the start, the heading and
// the failure box.
#include "platform/Ui.h"
#include "status/graphics/GraphicWindow.h"

#include <QLocale>

namespace graphics {

void GraphicWindow::printReport(const QString& what,
                                const std::function<void(platform::Printer&, const QString& heading)>& body) {
    platform::Printer& p = forms.printer();
    try {
        p.NewLine();
        p.setFont(QStringLiteral("Arial"), 8);
        const QDateTime now = clock().now();
        const QLocale locale = QLocale::system();
        const QString crlf = QStringLiteral("\r\n");
        body(p, QStringLiteral("Orbel Instruments Frostrel Current ") + what + QStringLiteral(" Status") + crlf + crlf +
                    QStringLiteral("Frostrel ID  ") + Text10[0]->text() + crlf + crlf + QStringLiteral("Printed at  ") +
                    locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                    locale.toString(now.time(), QLocale::LongFormat) + crlf + crlf);
        p.EndDoc();
    } catch (const std::exception&) {
        // Nothing of a job that failed part-way goes out or into the next one.
        p.KillDoc();
        ui().MsgBox(QStringLiteral("Printer Fail"),
                    {QStringLiteral("Their was a problem sending to the printer."),
                     QStringLiteral("Check printer setup and if turned on.")},
                    platform::Icon::Exclamation);
    }
}

}  // namespace graphics
