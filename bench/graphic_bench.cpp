// Opening the room graphic with 200 room panels (2,000 labels), against a baseline measured in
// the same run: the same panels and labels placed in a plain widget, without database or
// splitters. Goal: under 1.5 x the baseline. Prints the medians of a few rounds.
#include "bench/support/GraphicBench.h"
#include "status/graphics/frmstatusg.h"

using namespace graphics;

namespace {

constexpr int kRounds = 7;
using graphic_bench::kColumns;
using graphic_bench::kRows;

void prepare(testing_support::ProgramFolder& folder) {
    graphic_bench::prepare(folder, 0, [](platform::Recordset& info, platform::Recordset&) {
        graphic_bench::roomPanes(info);
    });
}

// The window as the operator opens it, until it has been laid out.
double openWindow(testing_support::Program& program) {
    MDIForm1* frame = program.forms->find<MDIForm1>();
    QElapsedTimer t;
    t.start();
    frame->mnustatusgon_Click();
    QCoreApplication::processEvents();
    const double ms = bench::msSince(t);
    if (program.forms->find<frmstatusg>()->lblChan.count() != kPaneRecordRows + 1) std::fprintf(stderr, "panels missing\n");
    frame->mnustatusgoff_Click();
    testing_support::flushDeletes();
    return ms;
}

// The same panels, inner panels and labels in one plain widget of the window's size.
double plainWidget(frmstatusg& templates, const QSize& size) {
    QElapsedTimer t;
    t.start();
    auto* top = new QWidget;
    top->resize(size);
    const QSize cell(size.width() / kColumns, size.height() / kRows);
    for (int i = 1; i <= kPaneRecordRows; ++i) {
        SSPanel* panel = templates.SSPanel1[0]->copy(top);
        const int k = (i - 1) % (kRows * kColumns);
        panel->setGeometry(QRect(QPoint(k % kColumns * cell.width(), k / kColumns * cell.height()), cell));
        panel->show();
        SSPanel* box = templates.sspnlStatus3[0]->copy(panel);
        int n = 0;
        for (auto* array : {&templates.lblChan, &templates.lblUser, &templates.lblAsoc1, &templates.lblAsoc2,
                            &templates.lblAsoc3, &templates.lblLiq, &templates.lblSuc, &templates.lblFan,
                            &templates.lblDef, &templates.lblAlm}) {
            QLabel* l = copyLabel((*array)[0], box);
            l->move(4 + 48 * (n % 3), 4 + 16 * (n / 3));
            l->show();
            ++n;
        }
        box->move(10, 10);
        box->show();
    }
    top->show();
    QCoreApplication::processEvents();
    const double ms = bench::msSince(t);
    delete top;
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    graphic_bench::Bench run(prepare);
    testing_support::Program& program = *run.program;

    // Templates for the baseline, from a window opened once and kept off the clock.
    bench::Program other;
    other.frame().mnustatusgon_Click();
    frmstatusg& templates = *other.forms().find<frmstatusg>();

    openWindow(program);  // warm-up
    std::vector<double> window, baseline;
    for (int r = 0; r < kRounds; ++r) {
        window.push_back(openWindow(program));
        baseline.push_back(plainWidget(templates, QSize(1270, 900)));
    }
    const double w = bench::median(window), b = bench::median(baseline);
    std::printf("room graphic, 200 room panels (2000 labels): %.1f ms\n", w);
    std::printf("baseline, the same in a plain widget:       %.1f ms\n", b);
    std::printf("ratio %.2f (goal: below 1.5)\n", w / b);
    return 0;
}
