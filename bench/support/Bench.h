#pragma once
// What every benchmark sets up the same way: the offscreen application, the runs asked for on
// the command line, unit 1 in a fresh program folder with the program started on it, the
// simulated unit linked and connected, and the figures' arithmetic (medians, time on the wire).
#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Fonts.h"
#include "platform/Style.h"
#include "tests/support/Harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// The application on the offscreen platform; closing the last window never ends it.
class App {
public:
    App(int& argc, char** argv) : platform_((qputenv("QT_QPA_PLATFORM", "offscreen"), 0)), app_(argc, argv) {
        QApplication::setQuitOnLastWindowClosed(false);
        platform::PinFonts();
        platform::UseProgramStyle();
    }

private:
    int platform_;
    QApplication app_;
};

// The number of runs given as the first argument, at least 1; fallback when none is given.
inline int runs(int argc, char** argv, int fallback) { return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback; }

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds since t started.
inline double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Characters on the line at 9600 baud, 10 bits each.
inline double wireMs(qint64 characters) { return double(characters) * 10 * 1000.0 / 9600; }

// Processes events flat out until done, at most boundMs; false when the bound passed.
inline bool spin(const std::function<bool()>& done, int boundMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Unit 1 ("Bench Unit") in a fresh program folder, filled by prepare before the program starts
// on it with the selection window and the frame loaded.
struct Program {
    explicit Program(const std::function<void(testing_support::ProgramFolder&)>& prepare = {}) {
        folder.addUnit("1", "Bench Unit");
        if (prepare) prepare(folder);
        program = std::make_unique<testing_support::Program>(folder.path());
        program->forms->Load<frmSplash>();
    }
    QString unitFile() const { return folder.file(QStringLiteral("t-1.mdb")); }
    Forms& forms() const { return *program->forms; }
    MDIForm1& frame() const { return *forms().find<MDIForm1>(); }
    ccForm1& selection() const { return *forms().find<ccForm1>(); }
    testing_support::Program* operator->() const { return program.get(); }

    testing_support::ProgramFolder folder;
    std::unique_ptr<testing_support::Program> program;
};

// Links a simulated unit (its type a template parameter: only the benchmarks that talk to one
// link sim/) to the program's port and connects as the operator does; false with a message.
template <class Unit>
bool connect(Program& p, Unit& unit) {
    QString error;
    if (!unit.open(&error) || !unit.linkAs(p.folder.path(), 1, &error)) {
        std::fprintf(stderr, "simulated unit: %s\n", qPrintable(error));
        return false;
    }
    p.selection().Command3_Click();
    if (!spin([&] { return p.selection().Label1[2]->text() == "Connected To"; }, 3000)) {
        std::fprintf(stderr, "no connection\n");
        return false;
    }
    return true;
}

// Times the program's receive path: took(ns) after each serial event it handled.
inline void timeReceive(ccForm1& selection, std::function<void(qint64 ns)> took) {
    UnitLine::of(selection.forms).tapPort([took = std::move(took)](platform::CommEvent, int, const std::function<void()>& handle) {
        QElapsedTimer t;
        t.start();
        handle();
        took(t.nsecsElapsed());
    });
}

#ifdef BENCHMARK_BENCHMARK_H_
// main() of a benchmark written with Google Benchmark (included before this header: its
// header registers a start-up that only those benchmarks link).
inline int runRegistered(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
#endif

}  // namespace bench
