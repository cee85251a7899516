// The load shedding window's report: the four values and the 100 slots as the window shows
// them, two slots a line.
#include "channels/entry/frmloadshed.h"
#include "platform/Clock.h"
#include "platform/Printer.h"

#include <QLocale>

namespace {

constexpr int kValueTab = 25;
struct ValueLine {
    const char* caption;
    int box;
};
const ValueLine kValueLines[] = {
    {"Load Time in Seconds", 82}, {"Watts Per Pulse", 83}, {"Contract Rate", 84}, {"Load Shed Pulse Delay", 85}};

struct Heading {
    int tab;  // 0: at the start of the line
    const char* text;
};
const Heading kHeadings[] = {{0, "Channel Number"},  {22, "Priority"},  {35, "Bank Number"},
                             {75, "Channel Number"}, {97, "Priority"}, {117, "Bank Number"}};

// Where a slot's box, priority and bank go, for the left and the right slot of a line.
const int kSlotTabs[2][3] = {{5, 25, 40}, {79, 100, 122}};

}  // namespace

void frmloadshed::printloadshed_Click() {
    platform::Printer& p = forms.printer();
    const QString crlf = QStringLiteral("\r\n");
    platform::PrintReport(p, ui(), 7, [&] {
        const QDateTime now = clock().now();
        const QLocale locale;
        p.Print(QStringLiteral("Orbel Instruments Frostrel Load Shed Set Points Report    Page 1") + crlf + crlf +
                QStringLiteral("Frostrel ID  ") + Text10->text() + crlf + crlf + QStringLiteral("Printed at  ") +
                locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                locale.toString(now.time(), QLocale::ShortFormat) + crlf);
        p.NewLine();
        for (const ValueLine& v : kValueLines) {
            p.Print(QLatin1String(v.caption));
            p.Tab(kValueTab);
            p.Print(Text1[v.box]->text() + (v.box == 85 ? crlf : QString()));
            p.NewLine();
        }
        for (const Heading& h : kHeadings) {
            if (h.tab) p.Tab(h.tab);
            p.Print(QLatin1String(h.text) + (h.tab == 117 ? crlf : QString()));
        }
        p.NewLine();
        for (int k = 0; k < Text6.count(); k += 2) {
            for (int side = 0; side < 2; ++side) {
                const QString cells[3] = {Text6[k + side]->text(), Label39[k + side]->text(), Label40[k + side]->text()};
                for (int c = 0; c < 3; ++c) {
                    p.Tab(kSlotTabs[side][c]);
                    p.Print(cells[c]);
                }
            }
            p.NewLine();
        }
    });
}
