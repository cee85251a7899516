// The channel window as the operator feels it: from the click to the last repaint, the event
// loop and the painting included, inside the maximised frame on a 1280x1024 screen. Four
// actions: a channel chosen with a click on its button (the first page's), a click on the tab
// of the other of the first two main pages, a click on the stepper's up arrow (the next
// connected channel), and a click on an arrow of a set point's spin. The click goes to the
// window as a mouse press and release; the time runs until the window has painted for the last
// time and the event loop has nothing left to do. Goal for each: under one 60 Hz frame (16.7 ms). Prints the median, the
// spread, the longest, the processor time of the program's thread, and where the time went (the
// handler, painting, the rest of the loop), and how many clicks took longer than a frame.
// Arguments: the runs of each action (default 200). With QT_QPA_PLATFORM=xcb the frame opens on
// that display instead (e.g. under xvfb-run -s "-screen 0 1280x1024x24"): the copy of each
// repaint to the X server is timed too.
#include "bench/support/Bench.h"
#include "bench/support/BusyPlant.h"
#include "channels/display/channels.h"
#include "platform/Database.h"
#include "tests/support/TextFits.h"

#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <ctime>
#include <map>

namespace {

constexpr double kFrameMs = 1000.0 / 60;


// The application, timing what the event loop spends while a click is watched: every paint
// event by the class of the widget painted (paint events do not nest), and the outermost
// events by type (their time includes the paint events they send).
class TimedApp : public QApplication {
public:
    TimedApp(int& argc, char** argv) : QApplication(argc, argv) {
        setQuitOnLastWindowClosed(false);
        platform::PinFonts();
        platform::UseProgramStyle();
    }
    bool notify(QObject* o, QEvent* e) override {
        if (!watching) return QApplication::notify(o, e);
        const QEvent::Type type = e->type();
        QElapsedTimer t;
        t.start();
        ++depth_;
        const bool r = QApplication::notify(o, e);
        --depth_;
        const qint64 ns = t.nsecsElapsed();
        if (type == QEvent::Paint) {
            ++paints;
            spent[QByteArray("  paint ") + o->metaObject()->className()] += ns;
        }
        if (depth_ == 0) spent[QByteArray("event ") + QByteArray::number(int(type))] += ns;
        return r;
    }

    bool watching = false;
    int paints = 0;
    std::map<QByteArray, qint64> spent;

private:
    int depth_ = 0;
};

struct Run {
    double totalMs;    // from the press to the end of the last repaint
    double handlerMs;  // the press and release delivered (the click's handler runs in them)
    double cpuMs;      // the program thread's processor time over totalMs: what load on the machine adds is not in it
    int paints;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Clicks at `at` in `target` and runs the event loop until it has been idle for a while; the
// time to the end of the last pass that painted.
Run click(QWidget* target, QPoint at, TimedApp& watch) {
    // Whatever was pending before the click is done first.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    watch.paints = 0;
    watch.watching = true;
    QElapsedTimer clock;
    const double cpuStart = threadCpuMs();
    clock.start();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    const double handlerMs = bench::msSince(clock);
    qint64 lastPassEnd = clock.nsecsElapsed();
    double cpuEnd = threadCpuMs();
    // A repaint the click caused comes within a few passes of the loop; 50 ms with nothing to
    // paint ends the watch (that wait is not counted, and spends no time of its own).
    bool quiet = false;
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, [&] { quiet = true; });
    idle.start(50);
    while (!quiet) {
        const int before = watch.paints;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (watch.paints != before) {
            lastPassEnd = clock.nsecsElapsed();
            cpuEnd = threadCpuMs();
            idle.start(50);
        }
    }
    watch.watching = false;
    return {double(lastPassEnd) / 1e6, handlerMs, cpuEnd - cpuStart, watch.paints};
}

// The page switch's click on its own, for a profiler to collect (valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='*switchClick*', on a copy without the debug sections).
Q_NEVER_INLINE Run switchClick(QWidget* target, QPoint at, TimedApp& watch) { return click(target, at, watch); }

void report(const char* what, const std::vector<Run>& runs, const std::map<QByteArray, qint64>& spent) {
    std::vector<double> total, handler, cpu;
    int paints = 0;
    for (const Run& r : runs) {
        total.push_back(r.totalMs);
        handler.push_back(r.handlerMs);
        cpu.push_back(r.cpuMs);
        paints += r.paints;
    }
    std::vector<double> sorted = total;
    std::sort(sorted.begin(), sorted.end());
    const double med = bench::median(total);
    const auto over = std::count_if(total.begin(), total.end(), [](double ms) { return ms > kFrameMs; });
    std::printf("%-38s median %6.2f ms (%.2f of a 60 Hz frame), 10%%-90%% %.2f-%.2f ms, longest %.2f ms, "
                "%d of %d over a frame; processor %.2f ms; click handled in %.2f ms; %.0f paint events%s\n",
                what, med, med / kFrameMs, sorted[sorted.size() / 10], sorted[sorted.size() * 9 / 10], sorted.back(),
                int(over), int(total.size()), bench::median(cpu), bench::median(handler),
                double(paints) / double(runs.size()), med < kFrameMs ? "" : "  OVER GOAL");
    // Where the time went, per click: the largest shares.
    std::vector<std::pair<qint64, QByteArray>> shares;
    for (const auto& [name, ns] : spent) shares.push_back({ns, name});
    std::sort(shares.rbegin(), shares.rend());
    for (size_t i = 0; i < shares.size() && i < 12; ++i)
        std::printf("    %-40s %6.2f ms\n", shares[i].second.constData(), double(shares[i].first) / 1e6 / double(runs.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // The screen the program is laid out for: the frame opens maximised on it.
    const bool display = qgetenv("QT_QPA_PLATFORM") == "xcb";
    const QString screens = display ? QString() : testing_support::useFixedScreens({QSize(1280, 1024)});
    TimedApp app(argc, argv);
    if (!display) QFile::remove(screens);
    const int n = bench::runs(argc, argv, 200);
    bench::Program program(bench::busyPlant);
    MDIForm1& frame = program.frame();
    frame.showMaximized();
    frame.mnuchannelson_Click();
    channels* w = program.forms().find<channels>();
    if (!w) return 1;
    bench::spin([] { return false; }, 300);

    std::vector<Run> choices, switches, steps, spins;
    // The buttons of the first page of channels, every 7th in turn (choosing one of 201-216
    // would hide them until "Return to Channel 1"; bench/channels_clicks.sh clicks the same).
    const auto shown = [](int i) { return i * 7 % 40 + 1; };
    for (int i = 0; i < n; ++i) {
        QPushButton* b = w->Command1[shown(i)];
        choices.push_back(click(b, b->rect().center(), app));
    }
    if (w->selected_channel != shown(n - 1)) {
        std::printf("the last click did not choose its channel\n");
        return 1;
    }
    const std::map<QByteArray, qint64> choiceSpent = std::exchange(app.spent, {});
    // The main pages switched on a room channel (channels 201 and up show other pages).
    w->Command1[1]->click();
    QTabBar* bar = w->SSTab1->tabBar();
    int missed = 0;
    for (int i = 0; i < n; ++i) {
        const int to = 1 - w->SSTab1->currentIndex();
        switches.push_back(switchClick(bar, bar->tabRect(to).center(), app));
        // A click QTest times as the second of a double click leaves the page: not counted.
        if (w->SSTab1->currentIndex() != to) {
            switches.pop_back();
            ++missed;
        }
    }
    const std::map<QByteArray, qint64> switchSpent = std::exchange(app.spent, {});
    // The stepper from channel 1 on the first page: every channel is connected, so each click
    // shows the next one (and every 40th the next page of buttons).
    w->SSTab1->setCurrentIndex(0);
    w->Command1[1]->click();
    QToolButton* up = w->UpDown2->upArrow();
    for (int i = 0; i < n; ++i) steps.push_back(click(up, up->rect().center(), app));
    if (w->selected_channel != n % 200 + 1) {
        std::printf("the stepper did not step to the next channel\n");
        return 1;
    }
    const std::map<QByteArray, qint64> stepSpent = std::exchange(app.spent, {});
    // Set Point 1's spin on channel 1, up and down in turn.
    w->Command1[1]->click();
    const QString before = w->Text1[0]->text();
    for (int i = 0; i < n; ++i) {
        QToolButton* arrow = i % 2 ? w->UpDwn1[0]->downArrow() : w->UpDwn1[0]->upArrow();
        spins.push_back(click(arrow, arrow->rect().center(), app));
        if (i == 0 && w->Text1[0]->text() == before) {
            std::printf("the spin did not step its value\n");
            return 1;
        }
    }
    report("choosing a channel (click to repaint)", choices, choiceSpent);
    if (switches.size() < size_t(n) / 2) {
        std::printf("the tab clicks did not switch the page\n");
        return 1;
    }
    report("switching the first two main pages", switches, switchSpent);
    if (missed) std::printf("    (%d tab clicks that did not switch the page left out)\n", missed);
    report("stepping to the next channel", steps, stepSpent);
    report("a set point's spin", spins, app.spent);
    return 0;
}
