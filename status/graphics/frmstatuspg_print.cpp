// The plant-room graphic's printed report: a line per compressor and per condenser, a block per
// bank of pressures, as their indicators stand.
#include "status/graphics/frmstatuspg.h"

#include <functional>
#include <stdexcept>

using namespace graphics;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool shown(const QLabel* l) { return !l->isHidden(); }

// "ON " or "OFF" as the label is shown.
QString onOff(const QLabel* l) { return shown(l) ? QStringLiteral("ON ") : QStringLiteral("OFF"); }

// A label the pane's indicator must have.
QLabel* need(QLabel* l) {
    if (!l) throw std::out_of_range("no indicator label");
    return l;
}

// "Stage k ON " or "Stage k OFF" for stages 1 to count, one blank between them: stage k when
// type >= k - 1 and the indicator has its label (the others leave their blank in place).
QString stageParts(int count, int type, const std::function<QLabel*(int stage)>& labelOf) {
    QStringList parts;
    for (int k = 1; k <= count; ++k) {
        QLabel* l = type >= k - 1 ? labelOf(k) : nullptr;
        parts << (l ? QStringLiteral("Stage %1 ").arg(k) + onOff(l) : QString());
    }
    return parts.join(QLatin1Char(' '));
}

bool isScrew(int type) { return type >= 8 && type <= 10; }

}  // namespace

void frmstatuspg::printgraph_Click() {
    printReport(QStringLiteral("Pressure"), [this](platform::Printer& p, const QString& heading) {
        p.Print(heading);
        p.NewLine();
        const std::vector<plantstatus::PaneInput> panes = plant_panes();
        auto separate = [&p] {
            p.Print(kCrLf + kCrLf);
            p.NewLine();
        };

        for (const plantstatus::PaneInput& in : panes) {
            if (in.kind != 1) continue;
            if (!in.type || !in.equalizer) throw std::invalid_argument("Type mismatch");
            const int i = in.panel, T = *in.type;
            QString line = QStringLiteral("Compressor No. ") + QString::number(in.number) + QStringLiteral("    ");
            QLabel* equal = label(plant::CompSe, i);
            if (*in.equalizer != 0 && equal) line += QStringLiteral("Equalizer ") + onOff(equal);
            if (isScrew(T)) {
                // A screw or variable compressor shows words, not stages: print what it shows.
                for (int k = 1; k <= 3; ++k)
                    if (QLabel* l = label(plant::compStage(k), i)) line += QLatin1Char(' ') + l->text();
            } else {
                line += QLatin1Char(' ') + stageParts(8, T, [&](int k) { return label(plant::compStage(k), i); });
            }
            p.Print(line);
            p.NewLine();
        }
        separate();

        for (const plantstatus::PaneInput& in : panes) {
            if (in.kind != 2) continue;
            if (!in.type) throw std::invalid_argument("Type mismatch");
            const int i = in.panel, C = *in.type;
            QString line = QStringLiteral("Condenser No. ") + QString::number(in.number) + QStringLiteral("    ");
            line += stageParts(4, C, [&](int k) { return label(plant::condStage(k), i); });
            p.Print(line);
            p.NewLine();
        }
        separate();

        for (const plantstatus::PaneInput& in : panes) {
            if (in.kind != 3) continue;
            const int i = in.panel;
            p.Print(need(label(plant::Bnk, i))->text() + kCrLf);
            p.NewLine();
            const plant::Label shows[] = {plant::SucP, plant::DisP, plant::LiqP};
            for (int k = 0; k < 3; ++k) {
                if (!in.options[size_t(k)]) continue;
                p.Print(need(label(shows[k], i))->text());
                p.NewLine();
            }
            if (in.options[2]) {
                p.Print(need(label(plant::Liq, i))->text());
                p.NewLine();
            }
            separate();
        }
    });
}
