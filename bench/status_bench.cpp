// Taking a full version-14 temperature status reply apart and showing it: 20 rows of PID
// channels (types 4 and 5) with every flag on, then the repaint of the table. On the line the
// reply takes about 2.8 s at 9600 baud; the goal is under 1 % of that (28 ms). The same goal
// holds for the multi-probe rooms' refresh of 20 panels of 10 probes.
#include <benchmark/benchmark.h>
// (first: Bench.h gives its main only after it)
#include "bench/support/Bench.h"
#include "platform/Database.h"
#include "sim/StatusReply.h"
#include "status/tables/TemperatureStatus.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "tests/support/LineProbe.h"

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

// The window of type W opened by its menu item on a program its caller prepared, and the reply.
template <class W>
struct Opened {
    Opened(const std::function<void(testing_support::ProgramFolder&)>& prepare, void (MDIForm1::*open)())
        : program(prepare), sel(&program.selection()) {
        (program.frame().*open)();
        w = program.forms().find<W>();
        QApplication::processEvents();
        reply = QString::fromLatin1(fullModel().record(14) + "status");
    }
    bench::Program program;
    ccForm1* sel;
    W* w = nullptr;
    QString reply;
};

// The first 20 channels PID, types 4 and 5 in turn, on the table's 20 rows.
struct Table : Opened<frmstatus> {
    Table() : Opened(prepare, &MDIForm1::mnustatuson_Click) {}
    static void prepare(testing_support::ProgramFolder& folder) {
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
    }
};

void StatusDoWithRepaint(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        LineProbe(t.sel).buffer() = t.reply;
        t.w->status_do(t.reply);
        QApplication::processEvents();
        benchmark::DoNotOptimize(t.w->Temp[19]->text());
    }
    if (t.w->Temp[0]->text() != "-25.0" || t.w->pid[1]->text() != "PID 33 %") state.SkipWithError("reply not shown");
}
BENCHMARK(StatusDoWithRepaint)->Unit(benchmark::kMillisecond);

// The multi-probe rooms with every panel in use: 20 rooms of 10 probes each.
struct Rooms : Opened<frmmultiprobes> {
    Rooms() : Opened(prepare, &MDIForm1::mnumultiprobeson_Click) {}
    static void prepare(testing_support::ProgramFolder& folder) {
        for (int p = 0; p < 20; ++p) {
            folder.setInfo("1", p, 11, p + 1);
            for (int k = 0; k < 10; ++k) folder.setInfo("1", p, 12 + k, 1 + (10 * p + k) % 200);
        }
    }
};

// Two replies in turn, so that every probe box changes and is painted again; Arg 1 also
// repaints the whole window each time (the worst case), Arg 0 leaves painting to the event loop.
void ProbesRefreshWithRepaint(benchmark::State& state) {
    Rooms t;
    unitsim::StatusModel other = fullModel();
    for (int& r : other.reading) r += 1;
    const QString replies[] = {t.reply, QString::fromLatin1(other.record(14) + "status")};
    if (!t.w->isVisible()) state.SkipWithError("window not shown");
    int n = 0;
    for (auto _ : state) {
        const QString& reply = replies[n++ % 2];
        LineProbe(t.sel).buffer() = reply;
        t.w->status_do(reply);
        if (state.range(0)) t.w->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(t.w->Temp[199]->text());
    }
    const QString last = t.w->Temp[0]->text();
    if (last != "-25.0" && last != "-24.9") state.SkipWithError("reply not shown");
}
BENCHMARK(ProbesRefreshWithRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void DecodeOnly(benchmark::State& state) {
    const QString reply = QString::fromLatin1(fullModel().record(14) + "status");
    std::array<tempstatus::RowInput, tempstatus::kRows> rows{};
    for (int i = 0; i < 20; ++i) rows[size_t(i)] = {i + 1, i % 2 ? 5 : 4, {4, 203, 215}};
    for (auto _ : state) benchmark::DoNotOptimize(tempstatus::decode(reply, rows, 14));
}
BENCHMARK(DecodeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::runRegistered(argc, argv); }
