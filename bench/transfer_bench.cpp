// Upload of all 216 channels from a simulated unit that answers at once, over a real
// pseudo-terminal: the program's time per record against the record's time on the wire at
// 9600 baud (10 bits a character). Usage: transfer_bench [runs]
#include "bench/support/Bench.h"
#include "channels/display/channels.h"
#include "platform/Database.h"
#include "sim/R48Unit.h"

using bench::spin;
using bench::wireMs;

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    const int runs = bench::runs(argc, argv, 5);

    bench::Program program;
    unitsim::R48Unit unit([&] { return program->clock.msecs(); });
    // The unit holds the values of a fresh unit database: all valid.
    const auto rows = platform::Database::Open(program.unitFile())->select("SELECT * FROM setpoints ORDER BY rowid");
    for (int i = 0; i < unitsim::ChannelStore::Channels; ++i)
        for (int f = 1; f <= unitsim::ChannelStore::Fields; ++f)
            unit.channels.setField(i, f, rows[i][unitsim::ChannelStore::columnOf(f)].toString());
    if (!bench::connect(program, unit)) return 1;
    program.frame().mnuchannelson_Click();
    auto* w = program.forms().find<channels>();

    qint64 programNs = 0;
    bench::timeReceive(program.selection(), [&](qint64 ns) { programNs += ns; });

    qint64 characters = 0;  // one run on the wire: every request and every record with its keyword
    for (int i = 0; i < unitsim::ChannelStore::Channels; ++i)
        characters += 61 + 2 + unit.channels.uploadRecord(i, 14).size() + 11;
    const qint64 channelOne = 61 + 2 + unit.channels.uploadRecord(0, 14).size() + 11;

    qint64 wallNs = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        w->uploadall_Click();
        programNs += t.nsecsElapsed();
        if (!spin([&] { return w->transfer_state == channels::Transfer::Idle; }, 60000) || !program->ui.boxes.empty()) {
            std::fprintf(stderr, "run %d did not finish cleanly\n", r + 1);
            return 1;
        }
        wallNs += t.nsecsElapsed();
    }
    const int records = runs * unitsim::ChannelStore::Channels;
    const double programMs = programNs / 1e6 / records, wallMs = wallNs / 1e6 / records;
    const double wire = wireMs(characters) / unitsim::ChannelStore::Channels;
    std::printf("records: %d (%d runs of 216, unit version 14)\n", records, runs);
    std::printf("wire at 9600 baud: %.1f ms per record on average, %.1f ms for channel 1\n", wire,
                wireMs(channelOne));
    std::printf("program: %.3f ms per record = %.2f %% of its wire time\n", programMs, 100 * programMs / wire);
    std::printf("wall, with the simulated unit and the pseudo-terminal: %.3f ms per record\n", wallMs);
    return 0;
}
