// The plant window's printed report: what the boxes show, stages as "ON" or "OFF" by colour.
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Ui.h"
#include "status/tables/frmstatusp.h"
#include "status/tables/PrintedAt.h"

#include <QLocale>

namespace {

// Prints the plant window as text columns from what its boxes hold now, not from the last reply.
// The click handler hands PrintReport a callback that writes a heading, the readings by bank, then
// one line per compressor and per condenser. Columns line up because a table's captions and its
// cells use the same Tab positions. Stage and equalizer cells go through cellText, which reads the
// background colours that statusp_do sets.
constexpr int kBankTabs[] = {30, 45, 60, 75, 90};
// Stage j stands at 50 + 15 * (j - 1), so stage 8 is at 155. Condenser stages begin at 35 instead,
// the place the equalizer column takes in the compressor table.
constexpr int kCompressorStageTab = 50;  // stage 1; the others every 15
constexpr int kCondenserStageTab = 35;

// A hidden box prints a blank; a shown one "ON" on its kind's colour, else "OFF".
QString cellText(const ColourBox* box, const QColor& on) {
    // isHidden looks at the box's own state, so a box that was not itself hidden still counts as
    // shown when only a parent of it is hidden.
    if (box->isHidden()) return QStringLiteral(" ");
    return box->BackColor() == on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

}  // namespace

void frmstatusp::printgraph_Click() {
    platform::Printer& p = forms.printer();
    // Print leaves the line open so that Tab and Print can add cells. The first NewLine therefore
    // only closes the row: lines(3) gives two empty lines.
    auto lines = [&p](int n) {
        for (int i = 0; i < n; ++i) p.NewLine();
    };
    platform::PrintReport(p, ui(), 7, [&] {
        const QDateTime now = clock().now();
        const QString crlf = QStringLiteral("\r\n");
        p.Print(QStringLiteral("Orbel Instruments Frostrel Current Pressure Status") + crlf + crlf +
                QStringLiteral("Frostrel ID  ") + Text10[0]->text() + crlf + crlf + QStringLiteral("Printed at  ") +
                printedAt(now) + crlf + crlf +
                QStringLiteral("Frostrel Date and Time  ") + Text10[2]->text() + crlf);
        p.NewLine();
        for (int b = 0; b < kBanks; ++b) {
            p.Tab(kBankTabs[b]);
            p.Print(QStringLiteral("Bank No. %1").arg(b + 1));
        }
        lines(3);
        const std::pair<const char*, const platform::ControlArray<ColourBox>*> rows[] = {
            {"Temperatures", &Temp}, {"Suction Pressure", &suction}, {"Discharge Pressure", &discharge},
            {"Liquid Pressure", &liquid}, {"Liquid Pump", &liquidpump}};
        for (size_t r = 0; r < std::size(rows); ++r) {
            p.Print(QString::fromLatin1(rows[r].first));
            for (int b = 0; b < kBanks; ++b) {
                p.Tab(kBankTabs[b]);
                p.Print((*rows[r].second)[b]->text());
            }
            // Rows are one empty line apart; the last one gets an extra line before the compressor
            // table.
            lines(r + 1 < std::size(rows) ? 2 : 3);
        }

        p.Print(QStringLiteral("Compressor No."));
        p.Tab(20);
        p.Print(QStringLiteral("Bank No."));
        p.Tab(35);
        p.Print(QStringLiteral("Equal'z Sol"));
        for (int j = 1; j <= 8; ++j) {
            p.Tab(kCompressorStageTab + 15 * (j - 1));
            p.Print(QStringLiteral("Stage %1").arg(j));
        }
        lines(3);
        for (int c = 0; c < kCompressors; ++c) {
            // A column without a bank is left out, but the number printed is still c + 1, so it
            // matches the "COMP n" title in the window.
            if (chanframe[c]->isHidden()) continue;
            p.Print(QString::number(c + 1));
            p.Tab(20);
            p.Print(bank[c]->text());
            p.Tab(35);
            p.Print(cellText(equal[c], yellow));
            for (int j = 1; j <= 8; ++j) {
                p.Tab(kCompressorStageTab + 15 * (j - 1));
                p.Print(cellText(stage(j, c), light_red));
            }
            p.NewLine();
        }

        lines(2);
        p.Print(QStringLiteral("Condenser No."));
        p.Tab(20);
        p.Print(QStringLiteral("Bank No."));
        for (int j = 1; j <= 4; ++j) {
            p.Tab(kCondenserStageTab + 15 * (j - 1));
            p.Print(QStringLiteral("Stage %1").arg(j));
        }
        lines(3);
        for (int c = 0; c < kCondensers; ++c) {
            if (chanframec[c]->isHidden()) continue;
            p.Print(QString::number(c + 1));
            p.Tab(20);
            p.Print(bankc[c]->text());
            for (int j = 1; j <= 4; ++j) {
                p.Tab(kCondenserStageTab + 15 * (j - 1));
                p.Print(cellText(stagec(j, c), green));
            }
            p.NewLine();
        }
    });
}
