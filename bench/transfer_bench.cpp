// Upload of all 216 channels from a simulated unit that answers at once, over a real
// pseudo-terminal: the program's time per record against the record's time on the wire at
// 9600 baud (10 bits a character). Usage: transfer_bench [runs]
#include "channels/display/channels.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "sim/R48Unit.h"
#include "tests/support/Harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

namespace {

bool spin(const std::function<bool()>& done, int boundMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

double wireMs(qint64 characters) { return characters * 10 * 1000.0 / 9600; }

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    testing_support::ProgramFolder folder;
    folder.addUnit("1", "Bench Unit");
    testing_support::Program program(folder.path());
    program.forms->Load<frmSplash>();
    auto* sel = program.forms->find<ccForm1>();
    auto* frame = program.forms->find<MDIForm1>();
    unitsim::R48Unit unit([&] { return program.clock.msecs(); });
    QString error;
    if (!unit.open(&error) || !unit.linkAs(folder.path(), 1, &error)) {
        std::fprintf(stderr, "simulated unit: %s\n", qPrintable(error));
        return 1;
    }
    // The unit holds the values of a fresh unit database: all valid.
    const auto rows = platform::Database::Open(folder.file("t-1.mdb"))->select("SELECT * FROM setpoints ORDER BY rowid");
    for (int i = 0; i < unitsim::ChannelStore::Channels; ++i)
        for (int f = 1; f <= unitsim::ChannelStore::Fields; ++f)
            unit.channels.setField(i, f, rows[i][unitsim::ChannelStore::columnOf(f)].toString());

    sel->Command3_Click();
    if (!spin([&] { return sel->Label1[2]->text() == "Connected To"; }, 3000)) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    frame->mnuchannelson_Click();
    auto* w = program.forms->find<channels>();

    qint64 programNs = 0;
    auto receive = sel->MSComm1->OnComm;
    sel->MSComm1->OnComm = [&](platform::CommEvent e) {
        QElapsedTimer t;
        t.start();
        receive(e);
        programNs += t.nsecsElapsed();
    };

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
        if (!spin([&] { return w->transfer_state == channels::Transfer::Idle; }, 60000) || !program.ui.boxes.empty()) {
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
