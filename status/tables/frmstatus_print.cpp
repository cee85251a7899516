// The temperature status table's printed report: what the 20 rows show, outputs and alarms
// as their indicators stand.
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "status/tables/frmstatus.h"
#include "status/tables/PrintedAt.h"

#include <QLocale>

namespace {

// Column of each title and row value after the caption at column 1.
struct Column {
    int tab;
    const char* title;
};
const Column kColumns[] = {
    {13, "Bank No."},     {26, "Channels Temp"},  {43, "Chan Assoc 1"}, {59, "Chan Assoc 2"},
    {75, "Chan Assoc 3"}, {91, "Liquid Sol"},     {105, "Fans Contactor"}, {123, "Defrost Sol"},
    {138, "Suction Sol"}, {153, "PID sol"},       {164, "Alarm"},
};
constexpr int kColumnCount = int(std::size(kColumns));

}  // namespace

void frmstatus::printgraph_Click() {
    platform::Printer& p = forms.printer();
    const QString crlf = QStringLiteral("\r\n");
    platform::PrintReport(p, ui(), 7, [&] {
        const QDateTime now = clock().now();
        p.Print(QStringLiteral("Orbel Instruments Frostrel Current Temperature Status") + crlf + crlf +
                QStringLiteral("Frostrel ID  ") + Text10[0]->text() + crlf + crlf + QStringLiteral("Printed at  ") +
                printedAt(now) + crlf + crlf +
                QStringLiteral("Frostrel Date and Time  ") + Text10[2]->text() + crlf + crlf +
                QStringLiteral("Chan No."));
        for (int k = 0; k < kColumnCount; ++k) {
            p.Tab(kColumns[k].tab);
            p.Print(QString::fromLatin1(kColumns[k].title) + (k + 1 == kColumnCount ? crlf + crlf : QString()));
        }
        p.NewLine();

        auto onOff = [this](const ColourBox* b) {
            return b->BackColor() == normal_colour ? QStringLiteral("OFF") : QStringLiteral("ON");
        };
        for (int r = 0; r < kRows; ++r) {
            // A row with no channel has nothing current to print: an earlier channel's
            // caption and readings would pass for this one's.
            if (chanframe[r]->isHidden()) {
                p.NewLine();
                p.NewLine();
                continue;
            }
            const QString values[kColumnCount] = {
                bank[r]->text(),       Temp[r]->text(),      assoc1[r]->text(),      assoc2[r]->text(),
                assoc3[r]->text(),     onOff(liquid[r]),     onOff(fans[r]),         onOff(defrost[r]),
                onOff(suction[r]),     onOff(pid[r]),
                alarm[r]->BackColor() == normal_colour ? QStringLiteral("NO") : QStringLiteral("YES"),
            };
            p.Print(chanframe[r]->title());
            for (int k = 0; k < kColumnCount; ++k) {
                p.Tab(kColumns[k].tab);
                p.Print(values[k] + (k + 1 == kColumnCount ? crlf : QString()));
            }
            p.NewLine();
        }
    });
}
