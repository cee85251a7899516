// Heap growth of a program left polling: each polled window opened from its menu and polling
// the simulated unit on a pseudo-terminal (replies split into pieces, paced at 9600 baud on the
// virtual clock, so no real time passes between their pieces), 2,000 polls
// after a warm-up; then the frame alone, idle for an hour of virtual time. Heap in use is
// malloc's own count (mallinfo2). Goal: no growth, within noise; any window over it fails the
// run (exit status 1).
// Each window runs in a process of its own, side by side with the others: its heap is its own,
// and the whole run takes about as long as its slowest window. One window named alone runs in
// the bench's own process.
// The warm-up fills what the program keeps up to a bound: the line's recent text for the modem
// terminal (16,000 to 32,000 characters, cut back as it reaches the top: a sawtooth that the
// trend over 2,000 polls sees as flat) and the pictures the style keeps.
// Arguments: polls measured per window (default 2000), then windows by name, "idle" for the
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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

namespace {

using testing_support::LinkedUnit;

// Bytes the program holds from malloc.
double heapInUse() { return double(mallinfo2().uordblks); }

// Growth within this many bytes a poll (or an idle minute) is noise: a hash or list that
// doubles now and then, a string that got longer. A heap that shrinks is no growth.
constexpr double kNoiseBytes = 64;

constexpr int kAddonChannel = 5;

// The line's pace: the unit's replies take their time on the wire, on the virtual clock.
constexpr int kBaud = 9600;
// Pieces of 16 to 256 bytes: a long reply still comes in many (a plant reply in about 30), at
// half the cost of the tests' finer pieces, which the reader goes through one by one.
constexpr int kPieceMin = 16, kPieceMax = 256;
// Virtual time between looks at the line at rest and at the handler's count: every timer, the
// pieces of a reply included, fires in its order within a step.
constexpr int kStepMs = 2000;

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

// The heap sampled after the count of polls so far (or of virtual minutes).
struct Sample {
    double at;
    double heap;
};

// The heap's trend in bytes a poll (or a minute): the median of the slopes between every two
// samples (Theil-Sen), so that a container growing its storage once, or a cache letting go of
// a block, moves it little while a steady growth shows whole.
double trend(const std::vector<Sample>& samples) {
    std::vector<double> slopes;
    for (size_t i = 0; i < samples.size(); ++i)
        for (size_t j = i + 1; j < samples.size(); ++j)
            if (samples[j].at > samples[i].at)
                slopes.push_back((samples[j].heap - samples[i].heap) / (samples[j].at - samples[i].at));
    return slopes.empty() ? 0 : bench::median(std::move(slopes));
}

struct Figures {
    double perPoll;  // the trend
    double total;    // the heap at the end less the heap after the warm-up
    int polls;
};

// The unit's replies paced on the virtual clock, split unless the run says otherwise.
void paceLine(LinkedUnit& lu) {
    lu.unit->setLinePacing(kBaud);
    if (!testing_support::splitting()) return;
    unitsim::SimUnit::Split pieces;
    pieces.seed = testing_support::splitSeed();
    pieces.minBytes = kPieceMin;
    pieces.maxBytes = kPieceMax;
    lu.unit->setSplit(pieces);
}

// Before the heap is sampled: the unit's own logs of what it received (its frames, its panel's
// keys) and the fixture's judge of each request are no part of the program; what was deleted
// later is gone by now in a program running its event loop.
void settle(LinkedUnit& lu) {
    lu.unit->clearLog();
    lu.unit->front.keys.clear();
    lu.heard.clear();
    testing_support::flushDeletes();
}

// Virtual time runs in steps until the window's handler has run `count` times more; after each
// step in which it ran the heap is sampled when asked. False when a poll was not answered within
// a minute of virtual time. A step may hold more than one poll (the front panel's every second):
// the samples count them.
bool poll(LinkedUnit& lu, const int& handled, int count, std::vector<Sample>* samples = nullptr) {
    const int first = handled;
    while (handled < first + count) {
        const int before = handled;
        if (!lu.runUntil([&] { return handled > before; }, 60000, kStepMs)) return false;
        settle(lu);
        if (samples) samples->push_back({double(handled - first), heapInUse()});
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
    paceLine(lu);
    int handled = 0;
    const QString handler = QString::fromLatin1(s.handler);
    UnitLine::of(lu.sel->forms).traceDispatch = [&](const QString& h) { handled += h == handler; };
    s.open(lu);
    if (!poll(lu, handled, s.warmUp)) {
        std::printf("%s: no reply during the warm-up\n", s.name);
        return false;
    }
    // The samples' own room taken before the first one.
    std::vector<Sample> heap;
    heap.reserve(size_t(polls) + 1);
    const int measuredFrom = handled;
    heap.push_back({0, heapInUse()});
    if (!poll(lu, handled, polls, &heap)) {
        std::printf("%s: a poll went unanswered\n", s.name);
        return false;
    }
    if (!lu.program->ui.boxes.empty())
        std::printf("%s: a box: %s\n", s.name, qPrintable(lu.program->ui.boxes.front().title));
    out = {trend(heap), heap.back().heap - heap.front().heap, handled - measuredFrom};
    return true;
}

// What one process measures and prints: a window's line, or the frame's idle hour. 0 within
// the goal, 1 over it, 2 when the measurement failed.
int measureOne(int argc, char** argv, const Subject* s, int polls) {
    QElapsedTimer wall;
    wall.start();
    bench::App app(argc, argv);
    if (s) {
        Figures f{};
        if (!measure(*s, polls, f)) return 2;
        const bool over = f.perPoll > kNoiseBytes;
        std::printf("%-26s %+7.0f B a poll over %d polls after %d (in all %+.0f kB; %.0f s)%s\n", s->name, f.perPoll,
                    f.polls, s->warmUp, f.total / 1024, double(wall.elapsed()) / 1000, over ? "  OVER GOAL" : "");
        return over ? 1 : 0;
    }
    // The frame with the selection window, connected, no function window open.
    LinkedUnit lu;
    lu.start();
    paceLine(lu);
    constexpr int kMinute = 60000;
    lu.run(5 * kMinute, 1000);
    std::vector<Sample> heap;
    heap.reserve(61);
    heap.push_back({0, heapInUse()});
    for (int m = 1; m <= 60; ++m) {
        lu.run(kMinute, 1000);
        settle(lu);
        heap.push_back({double(m), heapInUse()});
    }
    const double perMinute = trend(heap);
    const bool over = perMinute > kNoiseBytes;
    std::printf("%-26s %+7.0f B a virtual minute over an hour (in all %+.0f kB; %.0f s)%s\n", "frame idle", perMinute,
                (heap.back().heap - heap.front().heap) / 1024, double(wall.elapsed()) / 1000, over ? "  OVER GOAL" : "");
    return over ? 1 : 0;
}

// A measurement under way in a child process, its line coming through a pipe.
struct Child {
    const char* name;
    pid_t pid = -1;
    int out = -1;
};

}  // namespace

int main(int argc, char** argv) {
    const int polls = bench::runs(argc, argv, 2000);
    std::vector<std::string> only(argv + std::min(argc, 2), argv + argc);
    const auto chosen = [&](const char* name) {
        return only.empty() || std::find(only.begin(), only.end(), std::string(name)) != only.end();
    };
    std::vector<const Subject*> todo;  // nullptr: the idle frame
    for (const Subject& s : kSubjects)
        if (chosen(s.name)) todo.push_back(&s);
    if (chosen("idle")) todo.push_back(nullptr);

    std::printf("heap growth a poll after a warm-up; goal: 0 within %.0f B a poll (a minute idle)\n", kNoiseBytes);
    std::fflush(stdout);
    // One alone runs in this process, where a heap profiler or a debugger follows it.
    if (todo.size() == 1) return measureOne(argc, argv, todo.front(), polls) == 0 ? 0 : 1;
    QElapsedTimer wall;
    wall.start();
    // No application exists in this process: each child makes its own after the fork.
    const size_t width = std::max(1u, std::thread::hardware_concurrency());
    std::vector<Child> running;
    bool ok = true;
    const auto finish = [&](Child& c) {
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(c.out, buf, sizeof buf)) != 0;)
            if (n > 0) text.append(buf, size_t(n));
            else if (errno != EINTR) break;
        ::close(c.out);
        int status = 0;
        while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {}
        const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!WIFEXITED(status)) text += std::string(c.name) + ": ended by signal " + std::to_string(WTERMSIG(status)) + "\n";
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        ok = ok && passed;
    };
    for (size_t next = 0, done = 0; done < todo.size();) {
        if (next < todo.size() && next - done < width) {
            const Subject* s = todo[next++];
            int fds[2];
            if (::pipe(fds) != 0) return 2;
            const pid_t pid = ::fork();
            if (pid < 0) return 2;
            if (pid == 0) {
                ::close(fds[0]);
                ::dup2(fds[1], STDOUT_FILENO);
                ::close(fds[1]);
                const int code = measureOne(argc, argv, s, polls);
                std::fflush(stdout);
                ::_exit(code);
            }
            ::close(fds[1]);
            running.push_back({s ? s->name : "frame idle", pid, fds[0]});
            continue;
        }
        // Lines printed in the order the windows were listed.
        finish(running[done++]);
    }
    std::printf("%.0f s in all%s\n", double(wall.elapsed()) / 1000, ok ? "" : "; FAILED");
    return ok ? 0 : 1;
}
