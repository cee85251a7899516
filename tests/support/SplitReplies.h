#pragma once
// Every test that talks to the simulated unit over a pseudo-terminal gets its replies split the
// way a serial line hands them over: seeded random pieces of 1 to 64 bytes with short real-time
// gaps. One seed per test program run: R48_SPLIT_SEED=<n> replays a run, R48_SPLIT=0 sends every
// reply whole. A failed test names the seed (see TestMain.cpp).
#include <QtGlobal>
#include <QDateTime>

namespace testing_support {

inline bool splitting() { return qEnvironmentVariable("R48_SPLIT") != QLatin1String("0"); }

inline quint64 splitSeed() {
    static const quint64 seed = [] {
        bool ok = false;
        const quint64 s = qEnvironmentVariable("R48_SPLIT_SEED").toULongLong(&ok);
        return ok ? s : quint64(QDateTime::currentMSecsSinceEpoch()) % 1000000;
    }();
    return seed;
}

// Applies the test run's split to a unit (a SimUnit or anything derived from it).
template <class Unit>
void splitReplies(Unit& unit) {
    if (!splitting()) return;
    typename Unit::Split s;
    s.seed = splitSeed();
    unit.setSplit(s);
}

}  // namespace testing_support
