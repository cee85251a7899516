// Cost of one temperature status reply on the room graphic with 200 room panels (2,000 labels
// over five tabs), against the reply's time on the wire at 9600 baud (a version-14 reply of
// about 2,700 characters, 2.8 s). Goal: under 1 %. Prints its own figures.
#include "bench/support/GraphicBench.h"
#include "sim/StatusReply.h"
#include "status/graphics/frmstatusg.h"

using namespace graphics;

namespace {

void prepare(testing_support::ProgramFolder& folder) {
    graphic_bench::prepare(folder, 0, [](platform::Recordset& info, platform::Recordset& setpoints) {
        graphic_bench::roomPanes(info);
        // Every room with three associated channels, one of them a pressure input.
        for (int row = 0; row < 100; ++row)
            graphic_bench::setRow(setpoints, row, {{26, 100 + row}, {27, (row + 1) % 200}, {28, 200 + row % 15}});
    });
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    graphic_bench::Bench run(prepare);
    run.frame().mnustatusgon_Click();
    frmstatusg* w = run.forms().find<frmstatusg>();
    if (!w || w->lblUser.count() != kPaneRecordRows + 1) {
        std::printf("panels missing\n");
        return 1;
    }
    QCoreApplication::processEvents();

    unitsim::StatusModel m;
    for (int c = 0; c < 200; ++c) {
        m.reading[size_t(c)] = c % 7 == 0 ? -1000 : 10 * c - 300;
        m.alarm[size_t(c)] = c % 5 == 0;
    }
    for (int r = 0; r < 100; ++r) m.outputs[size_t(r)] = {r % 2 == 0, r % 3 == 0, r % 4 == 0, r % 5 == 0};
    const QString reply = QString::fromLatin1(m.record(14) + "status");

    return graphic_bench::timeReplies("room graphic reply", *w, run.selection(), reply, [w](const QString& reply) { w->status_do(reply); }) ? 0 : 1;
}
