// Cost of one plant status reply on the plant-room graphic with 200 indicators over five tabs
// (compressors of every type, condensers of every type, banks with all their pressures),
// against the reply's time on the wire at 9600 baud (about 1,390 characters, 1.45 s). Goal:
// under 1 %. Prints its own figures.
#include "bench/support/GraphicBench.h"
#include "sim/PlantReply.h"
#include "status/graphics/frmstatuspg.h"

using namespace graphics;

namespace {

constexpr int compressor_type = 165, equalizer_time = 167, condenser_type = 169;

// Six compressors, two condensers and two banks in every ten panes.
void prepare(testing_support::ProgramFolder& folder) {
    graphic_bench::prepare(folder, 5, [](platform::Recordset& info, platform::Recordset& setpoints) {
        for (int row = 0; row < kPaneRecordRows; ++row) {
            const int slot = row % 10;
            const char* kind = slot < 6 ? "1" : slot < 8 ? "2" : "3";
            const int number = slot < 6 ? row % 27 + 1 : slot < 8 ? row % 12 + 1 : 100;
            graphic_bench::setRow(info, row,
                                  {{plant_pane_kind, kind},
                                   {plant_pane_number, QStringLiteral("%1").arg(number, 3, 10, QChar('0'))},
                                   {plant_pane_panel, QString::number(row + 1)},
                                   {plant_pane_backcolor, "12632256"},
                                   {plant_pane_caption, "Blank"},
                                   {plant_pane_options, QString::number(row % 5 + 1)},
                                   {plant_pane_options + 1, "1"},
                                   {plant_pane_options + 2, "1"},
                                   {plant_pane_options + 3, "1"}});
        }
        for (int c = 0; c < 27; ++c)
            graphic_bench::setRow(setpoints, c,
                                  {{compressor_type, c % 11}, {equalizer_time, c % 2 ? 5 : 0}, {condenser_type, c % 5}});
    });
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    graphic_bench::Bench run(prepare);
    run.frame().mnustatuspgon_Click();
    frmstatuspg* w = run.forms().find<frmstatuspg>();
    if (!w || w->sspnlStatus1.count() + w->sspnlStatus2.count() + w->sspnlStatus3.count() != kPaneRecordRows + 3) {
        std::printf("indicators missing\n");
        return 1;
    }
    QCoreApplication::processEvents();

    unitsim::PlantModel m;
    m.monitors = 0;
    for (int k = 0; k < 27; ++k) {
        const int type = k % 11;
        const int kind = type == 8 || type == 10 ? 2 : type == 9 ? 3 : 0;
        m.records[size_t(k)] = {k + 1, k % 8, kind, k % 3 ? '1' : '0', k % 2 ? '1' : '0'};
        m.equal[size_t(k)] = k % 4 ? '1' : '0';
        m.slot[size_t(k)] = 8 * k % 65;
    }
    for (int n = 0; n < 12; ++n) m.condenser[size_t(n)] = {'1', n % 2 ? '1' : '0', '0', '1'};
    for (int b = 0; b < 5; ++b) m.suction[size_t(b)] = 100 * b - 1000, m.discharge[size_t(b)] = 1200, m.liquid[size_t(b)] = 300 + b;
    const QString reply = QString::fromLatin1(m.record() + "presss");

    return graphic_bench::timeReplies("plant-room graphic reply", *w, run.selection(), reply, [w](const QString& reply) { w->statuspg_do(reply); }) ? 0 : 1;
}
