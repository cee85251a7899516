// Taking a full version-14 temperature status reply apart and showing it: 20 rows of PID
// channels (types 4 and 5) with every flag on, then the repaint of the table. On the line the
// reply takes about 2.8 s at 9600 baud; the goal is under 1 % of that (28 ms).
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "sim/StatusReply.h"
#include "status/tables/TemperatureStatus.h"
#include "status/tables/frmstatus.h"
#include "tests/support/Harness.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

unitsim::StatusModel fullModel() {
    unitsim::StatusModel m;
    for (int c = 0; c < 200; ++c) {
        m.reading[size_t(c)] = -250 + c;
        m.alarm[size_t(c)] = true;
    }
    for (auto& o : m.outputs) o = {true, true, true, true};
    for (int k = 0; k < 16; ++k) m.bank[size_t(k)] = 100 + k;
    for (int c = 0; c < 66; ++c) m.pid4[size_t(c)] = c;
    for (int c = 0; c < 32; ++c) m.pid5[size_t(c)] = m.fan5[size_t(c)] = 32 + c;
    return m;
}

struct Table {
    Table() {
        folder.addUnit("1", "Bench Unit");
        auto db = platform::Database::Open(folder.file("t-1.mdb"));
        platform::Recordset sp(db, QStringLiteral("setpoints"));
        for (int c = 1; c <= 20; ++c) {
            sp.setAbsolutePosition(c - 1);
            sp.Edit();
            sp.setField(209, c % 2 ? 4 : 5);
            sp.Update();
        }
        db.reset();
        for (int r = 0; r < 20; ++r) folder.setInfo("1", r, 7, r + 1);
        program = std::make_unique<testing_support::Program>(folder.path());
        program->forms->Load<frmSplash>();
        sel = program->forms->find<ccForm1>();
        program->forms->find<MDIForm1>()->mnustatuson_Click();
        w = program->forms->find<frmstatus>();
        QApplication::processEvents();
        reply = QString::fromLatin1(fullModel().record(14) + "status");
    }
    testing_support::ProgramFolder folder;
    std::unique_ptr<testing_support::Program> program;
    ccForm1* sel = nullptr;
    frmstatus* w = nullptr;
    QString reply;
};

void StatusDoWithRepaint(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        t.sel->test3 = t.reply;
        t.w->status_do();
        QApplication::processEvents();
        benchmark::DoNotOptimize(t.w->Temp[19]->text());
    }
    if (t.w->Temp[0]->text() != "-25.0" || t.w->pid[1]->text() != "PID 33 %") state.SkipWithError("reply not shown");
}
BENCHMARK(StatusDoWithRepaint)->Unit(benchmark::kMillisecond);

void DecodeOnly(benchmark::State& state) {
    const QString reply = QString::fromLatin1(fullModel().record(14) + "status");
    std::array<tempstatus::RowInput, tempstatus::kRows> rows{};
    for (int i = 0; i < 20; ++i) rows[size_t(i)] = {i + 1, i % 2 ? 5 : 4, {4, 203, 215}};
    for (auto _ : state) benchmark::DoNotOptimize(tempstatus::decode(reply, rows, 14));
}
BENCHMARK(DecodeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
