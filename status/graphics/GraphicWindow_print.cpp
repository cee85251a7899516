// The heading both graphic windows' reports open with.
#include "status/graphics/GraphicWindow.h"
#include "status/tables/PrintedAt.h"

#include <QLocale>

namespace graphics {

// The heading is built inside the callback, so its time is the moment PrintReport runs it. The
// body receives the printer and the finished heading and prints both parts itself. The callback
// captures by reference, so it must run before this call returns.
void GraphicWindow::printReport(const QString& what,
                                const std::function<void(platform::Printer&, const QString& heading)>& body) {
    platform::Printer& p = forms.printer();
    platform::PrintReport(p, ui(), 8, [&] {
        const QDateTime now = clock().now();
        const QString crlf = QStringLiteral("\r\n");
        body(p, QStringLiteral("Orbel Instruments Frostrel Current ") + what + QStringLiteral(" Status") + crlf + crlf +
                    QStringLiteral("Frostrel ID  ") + Text10[0]->text() + crlf + crlf + QStringLiteral("Printed at  ") +
                    printedAt(now) + crlf + crlf);
    });
}

}  // namespace graphics
