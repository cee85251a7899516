// Heap growth of a program left polling: each polled window opened from its menu and polling
// the simulated unit on a pseudo-terminal (replies split as a line hands them over), on the
// virtual clock, a few hundred polls after a warm-up; then the frame alone, idle for an hour of
// virtual time. Heap in use is malloc's own count (mallinfo2). Goal: no growth, within noise.
// The warm-up fills what the program keeps up to a bound: the line's recent text for the modem
// terminal (32,000 characters: a few hundred short replies) and the pictures the style keeps.
// Arguments: polls measured per window (default 300), then windows by name, "idle" for the
// frame (default all).
#include "bench/support/Bench.h"
#include "frontpanel/frmfront.h"
#include "link/UnitLine.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/LinkedUnit.h"

#include <QPixmapCache>
#include <malloc.h>

namespace {

using testing_support::LinkedUnit;

// Bytes the program holds from malloc.
double heapInUse() { return double(mallinfo2().uordblks); }

// Growth within this many bytes a poll (or an idle minute) is noise: a hash or list that
// doubles now and then, a string that got longer. A heap that shrinks is no growth.
constexpr double kNoiseBytes = 64;

constexpr int kAddonChannel = 5;

struct Subject {
    const char* name;
    const char* handler;  // the reply handler whose calls count the polls
    int warmUp;           // polls before the heap is sampled
    std::function<void(LinkedUnit&)> open;  // the window opened and set polling
};

void startButton(QPushButton* b) {
    if (b && b->isEnabled()) b->click();
}

// A few rooms, probes, compressors and an evaporator add-on, so every window has something
// to paint.
void prepare(LinkedUnit& lu) {
    lu.beforeLoad = [](testing_support::ProgramFolder& f) {
        std::map<int, std::map<int, QVariant>> info;
        for (int r = 0; r < 10; ++r) info[r] = {{7, r + 1}, {11, r + 1}, {12, r + 1}, {13, r + 11}};
        f.setInfoRows("1", info);
        for (int b = 0; b < 2; ++b) f.setSetpoint("1", 0, 155 + b, 3), f.setSetpoint("1", 0, 160 + b, 2);
        f.setSetpoint("1", 0, 83, 2);
        f.setSetpoint("1", kAddonChannel - 1, 209, 7);
    };
}

const Subject kSubjects[] = {
    {"temperature table", "frmstatus.status_do", 40,
     [](LinkedUnit& lu) {
         lu.frame->mnustatuson_Click();
         startButton(lu.program->forms->find<frmstatus>()->startstatus);
     }},
    {"multi-probe table", "frmmultiprobes.status_do", 40,
     [](LinkedUnit& lu) {
         lu.frame->mnumultiprobeson_Click();
         startButton(lu.program->forms->find<frmmultiprobes>()->startstatus);
     }},
    {"plant table", "frmstatusp.statusp_do", 40,
     [](LinkedUnit& lu) {
         lu.frame->mnustatuspon_Click();
         startButton(lu.program->forms->find<frmstatusp>()->startstatus);
     }},
    {"plant table, add-on view", "frmstatusp.statuspa_do", 40,
     [](LinkedUnit& lu) {
         lu.frame->mnustatuspon_Click();
         auto* w = lu.program->forms->find<frmstatusp>();
         w->dbaseload->click();
         startButton(w->startstatus);
     }},
    {"evaporator add-on", "frmcoilmark.status_do", 250,
     [](LinkedUnit& lu) {
         lu.frame->mnucoilmarkon_Click();
         lu.program->forms->find<frmcoilmark>()->Command1[kAddonChannel]->click();
     }},
    {"room graphic", "frmstatusg.status_do", 40,
     [](LinkedUnit& lu) {
         lu.frame->mnustatusgon_Click();
         startButton(lu.program->forms->find<frmstatusg>()->startstatus);
     }},
    {"plant graphic", "frmstatuspg.statuspg_do", 40,
     [](LinkedUnit& lu) {
         lu.frame->mnustatuspgon_Click();
         startButton(lu.program->forms->find<frmstatuspg>()->startstatus);
     }},
    {"front panel", "frmfront.Front_do", 350,
     [](LinkedUnit& lu) {
         lu.frame->mnufronton_Click();
         lu.run(1000);
         startButton(lu.program->forms->find<frmfront>()->CmdAutoStart);
     }},
};

// The heap's trend in bytes a step over samples taken a step apart: the median of the slopes
// between every two samples (Theil-Sen), so that a container growing its storage once, or a
// cache letting go of a block, moves it little while a steady growth shows whole.
double trend(const std::vector<double>& heap) {
    std::vector<double> slopes;
    for (size_t i = 0; i < heap.size(); ++i)
        for (size_t j = i + 1; j < heap.size(); ++j) slopes.push_back((heap[j] - heap[i]) / double(j - i));
    return slopes.empty() ? 0 : bench::median(std::move(slopes));
}

struct Figures {
    double perPoll;  // the trend
    double total;    // the heap at the end less the heap after the warm-up
    int polls;
};

// Polls until the window's handler has run once more, `count` times, sampling the heap after
// each when asked; false when a poll was not answered within a minute of virtual time.
bool poll(LinkedUnit& lu, const int& handled, int count, std::vector<double>* heap = nullptr) {
    for (int i = 0; i < count; ++i) {
        const int next = handled + 1;
        if (!lu.runUntil([&] { return handled >= next; }, 60000, 500)) return false;
        // The unit's own log of what it received is no part of the program; what was deleted
        // later is gone by now in a program running its event loop.
        lu.unit->clearLog();
        testing_support::flushDeletes();
        if (heap) heap->push_back(heapInUse());
    }
    return true;
}

bool measure(const Subject& s, int polls, Figures& out) {
    // Each window from the pictures a program that has just started keeps: none.
    QPixmapCache::clear();
    LinkedUnit lu;
    prepare(lu);
    lu.start();
    if (!lu.sel || !lu.frame || lu.sel->Label1[2]->text() != QLatin1String("Connected To")) {
        std::printf("%s: no connection\n", s.name);
        return false;
    }
    int handled = 0;
    const QString handler = QString::fromLatin1(s.handler);
    UnitLine::of(lu.sel->forms).traceDispatch = [&](const QString& h) { handled += h == handler; };
    s.open(lu);
    if (!poll(lu, handled, s.warmUp)) {
        std::printf("%s: no reply during the warm-up\n", s.name);
        return false;
    }
    std::vector<double> heap{heapInUse()};
    if (!poll(lu, handled, polls, &heap)) {
        std::printf("%s: a poll went unanswered\n", s.name);
        return false;
    }
    if (!lu.program->ui.boxes.empty())
        std::printf("%s: a box: %s\n", s.name, qPrintable(lu.program->ui.boxes.front().title));
    out = {trend(heap), heap.back() - heap.front(), polls};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bench::App app(argc, argv);
    const int polls = bench::runs(argc, argv, 300);
    QStringList only;
    for (int i = 2; i < argc; ++i) only << QString::fromLocal8Bit(argv[i]);
    bool ok = true;
    std::printf("heap growth a poll after a warm-up; goal: 0 within %.0f B a poll (a minute idle)\n", kNoiseBytes);
    for (const Subject& s : kSubjects) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(s.name))) continue;
        Figures f{};
        if (!measure(s, polls, f)) {
            ok = false;
            continue;
        }
        std::printf("%-26s %+7.0f B a poll over %d polls after %d (in all %+.0f kB)%s\n", s.name, f.perPoll, f.polls,
                    s.warmUp, f.total / 1024, f.perPoll <= kNoiseBytes ? "" : "  OVER GOAL");
        std::fflush(stdout);
    }

    if (only.isEmpty() || only.contains(QStringLiteral("idle"))) {
        // The frame with the selection window, connected, no function window open.
        LinkedUnit lu;
        lu.start();
        constexpr int kMinute = 60000;
        lu.run(5 * kMinute, 1000);
        std::vector<double> heap{heapInUse()};
        for (int m = 0; m < 60; ++m) {
            lu.run(kMinute, 1000);
            lu.unit->clearLog();
            testing_support::flushDeletes();
            heap.push_back(heapInUse());
        }
        const double perMinute = trend(heap);
        std::printf("%-26s %+7.0f B a virtual minute over an hour (in all %+.0f kB)%s\n", "frame idle", perMinute,
                    (heap.back() - heap.front()) / 1024, perMinute <= kNoiseBytes ? "" : "  OVER GOAL");
    }
    return ok ? 0 : 1;
}
