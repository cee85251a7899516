// The multi-probe rooms' printed report: every shown panel as a caption line and a value line.
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/PrintedAt.h"

#include <QLocale>

namespace {

// Prints what the window shows at the moment of the click, taking captions and readings from its
// boxes. A heading comes first, then two lines for each visible panel. Both lines use the same tab
// columns, so a reading stands directly under its probe's channel.
constexpr int kBankTab = 13;
// Probe j starts at 26 + 13 * j, which puts the ten probes at columns 26 to 143.
constexpr int kFirstProbeTab = 26;  // then every 13
constexpr int kProbeTabStep = 13;

}  // namespace

void frmmultiprobes::printgraph_Click() {
    platform::Printer& p = forms.printer();
    platform::PrintReport(p, ui(), 8, [&] {
        const QDateTime now = clock().now();
        const QString heading[] = {
            QStringLiteral("Orbel Instruments Frostrel Current Temperature Status"),
            QStringLiteral("Frostrel ID   ") + Text10[0]->text(),
            QStringLiteral("Printed at (Computer Time)  ") + printedAt(now),
            QStringLiteral("Frostrel Date and Time    ") + Text10[2]->text(),
        };
        for (const QString& line : heading) {
            p.Print(line);
            p.NewLine();
        }
        p.NewLine();
        p.NewLine();

        // A hidden box prints two blanks.
        auto shown = [](const ColourBox* b) { return b->isHidden() ? QStringLiteral("  ") : b->text(); };
        for (int panel = 0; panel < kPanels; ++panel) {
            // A hidden panel leaves no gap; the next visible one follows straight on.
            if (chanframe[panel]->isHidden()) continue;
            // The probe boxes are numbered through all panels: panel index 3 has base 30 and uses
            // boxes 30 to 39 of both chan and Temp.
            const int base = kProbes * panel;
            p.Print(QStringLiteral("Room No."));
            p.Tab(kBankTab);
            p.Print(QStringLiteral("Bank No."));
            for (int j = 0; j < kProbes; ++j) {
                p.Tab(kFirstProbeTab + kProbeTabStep * j);
                p.Print(shown(chan[base + j]));
            }
            p.NewLine();
            p.Print(chanframe[panel]->title());
            p.Tab(kBankTab);
            p.Print(bank[panel]->text());
            for (int j = 0; j < kProbes; ++j) {
                p.Tab(kFirstProbeTab + kProbeTabStep * j);
                p.Print(shown(Temp[base + j]));
            }
            p.NewLine();
            p.NewLine();
            p.NewLine();
        }
    });
}
