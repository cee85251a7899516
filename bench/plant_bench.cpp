// Cost of one plant status reply in the plant window: the decode, the table, the monitor view
// and alarm list, and a repaint of the window, for a full plant (27 compressors of eight stages,
// 12 condensers, 27 monitor blocks). At 9600 baud the 3982 characters take about 4.1 s on the
// wire; the goal is under 1 % of that. Prints its own figures.
#include "bench/support/Bench.h"
#include "platform/Database.h"
#include "sim/PlantReply.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/LineProbe.h"

namespace {

// 27 compressors over five banks, 12 condensers.
void prepare(testing_support::ProgramFolder& folder) {
    {
        auto db = platform::Database::Open(folder.file(QStringLiteral("t-1.mdb")));
        platform::Recordset rs(db, QStringLiteral("setpoints"));
        for (int row = 0; row < 27; ++row) {
            rs.setAbsolutePosition(row);
            rs.Edit();
            if (row == 0) {
                const int compressors[] = {6, 6, 5, 5, 5}, condensers[] = {3, 3, 2, 2, 2};
                for (int b = 0; b < 5; ++b) rs.setField(155 + b, compressors[b]), rs.setField(160 + b, condensers[b]);
                rs.setField(83, 5);
            }
            rs.setField(165, 7);
            rs.setField(167, 10);
            rs.setField(169, row % 2 ? 3 : 4);
            rs.Update();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    bench::Program program(prepare);
    ccForm1* sel = &program.selection();
    program.frame().mnustatuspon_Click();
    frmstatusp* w = program.forms().find<frmstatusp>();
    if (!w) return 1;
    w->resize(1280, 1024);
    w->show();

    unitsim::PlantModel m;
    for (int k = 0; k < 27; ++k) {
        m.records[size_t(k)] = {k + 1, k % 8, k % 4 == 3 ? 3 : 0, '1', '1'};
        m.block[size_t(k)].status[12] = '1';
        m.block[size_t(k)].status[14] = char('0' + k % 2);
        m.alarm[size_t(k)][size_t(k % 40)] = '1';
        m.hours[size_t(k)] = 1000 + k;
    }
    const QString reply = QString::fromLatin1(m.record() + "presss");
    w->MvAlarms = QString::fromLatin1(m.alarmRecord(14) + "motorv");

    constexpr int kReplies = 100;
    // The reply handled without drawing, for the share of the drawing.
    QElapsedTimer bare;
    bare.start();
    for (int i = 0; i < kReplies; ++i) {
        LineProbe(sel).buffer() = reply;
        w->statusp_do(reply);
    }
    const double bareMs = bench::msSince(bare) / kReplies;
    qint64 benchmark_sink = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kReplies; ++i) {
        LineProbe(sel).buffer() = reply;
        w->statusp_do(reply);
        // The whole window drawn as it would be on screen.
        benchmark_sink += w->grab().width();
    }
    if (w->Text10[2]->BackColor() != QColor(0, 255, 0) || benchmark_sink == 0) {
        std::printf("the reply was not read to its end\n");
        return 1;
    }
    const double ms = bench::msSince(t) / kReplies;
    const double wireMs = bench::wireMs(3982);
    std::printf("plant reply (%lld characters): %.2f ms per reply with repaint, %.3f %% of %.0f ms on the wire"
                " (without drawing %.2f ms, %.3f %%)\n",
                static_cast<long long>(reply.size()), ms, 100 * ms / wireMs, wireMs, bareMs, 100 * bareMs / wireMs);
    return 0;
}
