// Cost of one received chunk: append to a buffer near its 16000-character bound, then the
// keyword search of the dispatcher. At 9600 baud 64 bytes take about 67 ms on the wire.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "tests/support/Harness.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void ReceiveAndDispatch(benchmark::State& state) {
    testing_support::ProgramFolder folder;
    folder.addUnit("1", "Bench Unit");
    testing_support::Program program(folder.path());
    program.forms->Load<frmSplash>();
    ccForm1* sel = program.forms->find<ccForm1>();
    const QString chunk = QString(62, 'x') + "\r\n";  // no keyword: the whole buffer is searched
    sel->test3 = QString(15990, 'y');
    for (auto _ : state) {
        sel->AppendReceived(sel->test3, chunk);
        sel->DispatchReply();
        benchmark::DoNotOptimize(sel->test3.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReceiveAndDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
