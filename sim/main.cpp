// unitsim --folder DIR --port N [--id ID] [--version V] [--modem] [--split SEED] [--baud N]
// Puts a simulated unit (behind a simulated modem with --modem) on DIR/COM<N>, answers the
// program and prints every frame it receives until interrupted. --split hands every reply over
// in seeded random pieces, --baud hands what it sends over in pieces at a line's speed.
#include "sim/DemoPlant.h"
#include "sim/ModemUnit.h"
#include "sim/R48Unit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Self-pipe that carries a signal into the Qt event loop: onSignal writes to [1], and the notifier
// in main() watches [0]. Both ends hold -1 until pipe2() fills them.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls and stdio are not allowed; write() is async-signal-safe,
// so the handler does nothing but push one byte and leaves the quitting to the event loop.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void printFrame(const unitsim::Frame& f)
{
    std::printf("%10lld ms  Z%-3d  EOT %-3s  \"%s\"\n", static_cast<long long>(f.at), f.preamble,
                f.eot ? "yes" : "no", unitsim::printable(f.body).constData());
    // Stdout is block-buffered when it goes to a pipe or file; without the flush a reader there
    // would see frames late and in batches.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("unitsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated unit on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption folderOpt(QStringLiteral("folder"), QStringLiteral("Folder for the COM<N> link."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port number N."), QStringLiteral("N"));
    const QCommandLineOption idOpt(QStringLiteral("id"), QStringLiteral("Unit ID it reports (default 1)."),
                                   QStringLiteral("ID"), QStringLiteral("1"));
    const QCommandLineOption versionOpt(QStringLiteral("version"),
                                        QStringLiteral("Firmware version it reports (default 14)."),
                                        QStringLiteral("V"), QStringLiteral("14"));
    const QCommandLineOption modemOpt(QStringLiteral("modem"), QStringLiteral("Answer through a dial-up modem."));
    const QCommandLineOption splitOpt(QStringLiteral("split"),
                                      QStringLiteral("Hand replies over in random pieces of 1 to 64 bytes (seeded)."),
                                      QStringLiteral("SEED"));
    const QCommandLineOption baudOpt(QStringLiteral("baud"),
                                     QStringLiteral("Hand replies over in pieces at this line speed, ten bits a "
                                                    "character (0: at once)."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(folderOpt);
    parser.addOption(portOpt);
    parser.addOption(idOpt);
    parser.addOption(versionOpt);
    parser.addOption(modemOpt);
    parser.addOption(splitOpt);
    parser.addOption(baudOpt);
    // Prints help or an error and exits by itself on --help or an unknown option, so the checks
    // below deal only with values.
    parser.process(app);

    bool numeric = false;
    const int port = parser.value(portOpt).toInt(&numeric);
    // seedOk starts true because nothing is parsed without --split; baudOk can start false because
    // the option's default "0" always goes through toInt().
    bool seedOk = true, baudOk = false;
    const quint64 seed = parser.isSet(splitOpt) ? parser.value(splitOpt).toULongLong(&seedOk) : 0;
    const int baud = parser.value(baudOpt).toInt(&baudOk);
    if (!parser.isSet(folderOpt) || !numeric || port < 1 || !seedOk || !baudOk || baud < 0) {
        std::fprintf(stderr, "usage: unitsim --folder DIR --port N (N >= 1) [--split SEED] [--baud N]\n");
        return 2;
    }

    // The pipe has to exist before the handlers are installed, or an early signal would write to
    // descriptor -1 and be lost.
    if (::pipe2(signalPipe, O_CLOEXEC) != 0) {
        std::perror("pipe");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    // The byte is never read back. A signal that arrives before exec() stays in the pipe and ends
    // the loop as soon as it starts.
    QSocketNotifier quitNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    std::unique_ptr<unitsim::R48Unit> made;
    if (parser.isSet(modemOpt))
        made = std::make_unique<unitsim::ModemUnit>();
    else
        made = std::make_unique<unitsim::R48Unit>();
    unitsim::R48Unit& unit = *made;
    unit.id = parser.value(idOpt);
    unit.version = parser.value(versionOpt);
    if (parser.isSet(splitOpt)) {
        // Only the seed changes; the defaults stay, so pieces are 1 to 64 bytes with gaps of up to
        // 2 ms.
        unitsim::SimUnit::Split split;
        split.seed = seed;
        unit.setSplit(split);
    }
    // 0 leaves pacing off. At 9600 baud a character of ten bits takes about 1.04 ms, so a 10 ms
    // piece holds about nine. With --split the pieces keep their random sizes and the baud rate
    // sets when each goes out.
    unit.setLinePacing(baud);
    QString error;
    // The order matters: the link points to the slave path, which exists only once open() has
    // succeeded. Whichever call fails leaves its reason in error.
    if (!unit.open(&error) || !unit.linkAs(parser.value(folderOpt), port, &error)) {
        std::fprintf(stderr, "unitsim: %s\n", qPrintable(error));
        return 1;
    }
    QObject::connect(&unit, &unitsim::SimUnit::frameReceived, printFrame);
    // Started by hand it shows a plant that lives: readings that drift, alarms and logged data.
    unitsim::DemoPlant plant(unit);
    // Declared after plant, so it is destroyed first and its lambda cannot reach a plant that is
    // gone; plant in turn goes before the unit it refers to.
    QTimer drift;
    QObject::connect(&drift, &QTimer::timeout, &drift, [&plant] { plant.step(); });
    drift.start(3000);
    // Goes to stderr so that stdout carries nothing but the frame lines.
    std::fprintf(stderr, "unitsim: %s -> %s\n", qPrintable(unit.linkPath()), qPrintable(unit.slavePath()));

    return app.exec(); // the unit removes its link as it goes
}
