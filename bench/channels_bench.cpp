// Choosing a channel in the channel window (the display with every view, the room groups and
// the PID layout) on a unit database whose every row is filled, per call, against one frame of
// a 60 Hz display (16.7 ms); the switch between the first two main pages, which recaptions all
// 216 channel buttons; and the stepper's walk over 199 unconnected channels. Goal for each: under
// 5 ms. Also, on their own, a row read whole after a move, as the display reads the channel's row.
// Prints its own figures.
#include "bench/support/Bench.h"
#include "bench/support/BusyPlant.h"
#include "channels/display/channels.h"
#include "platform/Database.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kGoalMs = 5;
constexpr int kColumns = 228;


}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    bench::Program program(bench::busyPlant);
    const QString path = program.unitFile();
    program.frame().mnuchannelson_Click();
    channels* w = program.forms().find<channels>();
    if (!w) return 1;
    w->resize(1280, 1024);
    w->show();

    constexpr int kChoices = 400;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kChoices; ++i) w->Command1[1 + (i * 37) % 200]->click();
    const double chooseMs = bench::msSince(t) / kChoices;

    // A row read whole after each move, as the display reads the channel's row.
    auto db = platform::Database::Open(path);
    platform::Recordset rs(db, QStringLiteral("setpoints"));
    qint64 sink = 0;
    t.restart();
    for (int i = 0; i < kChoices; ++i) {
        rs.setAbsolutePosition((i * 37) % 200);
        for (int c = 0; c < kColumns; ++c) sink += rs.Fields(c).isNull() ? 0 : 1;
    }
    const double readMs = bench::msSince(t) / kChoices;

    constexpr int kSwitches = 200;
    t.restart();
    for (int i = 0; i < kSwitches; ++i) w->SSTab1->setCurrentIndex(1 - w->SSTab1->currentIndex());
    const double switchMs = bench::msSince(t) / kSwitches;

    // The stepper from the only connected channel round to itself.
    db->exec(QStringLiteral("UPDATE setpoints SET connected = 0 WHERE channel <> 100"));
    w->Command1[100]->click();
    constexpr int kWalks = 20;
    t.restart();
    for (int i = 0; i < kWalks; ++i) {
        w->UpDown2->setValue(1);
        w->UpDown2_Change();
    }
    const double walkMs = bench::msSince(t) / kWalks;
    if (w->selected_channel != 100 || sink == 0) {
        std::printf("the walk did not come back to channel 100\n");
        return 1;
    }
    auto figure = [](const char* what, double ms) {
        std::printf("%-46s %6.2f ms, %.2f of a 60 Hz frame (%.1f ms); goal under %.0f ms (%.2f)%s\n", what, ms,
                    ms / kFrameMs, kFrameMs, kGoalMs, kGoalMs / kFrameMs, ms < kGoalMs ? "" : "  OVER GOAL");
    };
    figure("choosing a channel", chooseMs);
    figure("switching between the first two pages", switchMs);
    figure("a stepper step over 199 unconnected channels", walkMs);
    std::printf("a row read whole after a move: %.3f ms, %.3f of a frame\n", readMs, readMs / kFrameMs);
    return 0;
}
