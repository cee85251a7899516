// Cost of one received chunk: append to the buffer, then the keyword search of the dispatcher,
// with the buffer held near each size from 1,000 to 16,000 characters. At 9600 baud 64 bytes
// take about 67 ms on the wire; "wire%" is the chunk's cost as a share of that.
#include <benchmark/benchmark.h>
// (first: Bench.h gives its main only after it)
#include "bench/support/Bench.h"
#include "tests/support/LineProbe.h"

namespace {

constexpr double kWireMs = 64 * 10 * 1000.0 / 9600;

void ReceiveAndDispatch(benchmark::State& state) {
    bench::Program program;
    ccForm1* sel = &program.selection();
    const int size = int(state.range(0));
    const QString chunk = QString(62, 'x') + "\r\n";  // no keyword: the buffer only grows
    auto refill = [&] {
        LineProbe(sel).buffer().clear();
        LineProbe(sel).append(QString(size, 'y'));
        LineProbe(sel).dispatch();
    };
    refill();
    for (auto _ : state) {
        LineProbe(sel).append(chunk);
        LineProbe(sel).dispatch();
        benchmark::DoNotOptimize(LineProbe(sel->forms).unreadChars());
        // Held near its size (the buffer's own bound drops the oldest 4,096 past 16,000).
        if (LineProbe(sel->forms).unreadChars() > size + 1024 && size + 1024 < 16000) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["wire%"] = benchmark::Counter(kWireMs / 100000.0,
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReceiveAndDispatch)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::runRegistered(argc, argv); }
