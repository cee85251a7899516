// The random operator against the simulated unit: a few fixed seeds, a fixed number of actions
// each, four on the direct line and one on the modem line.
// R48_OPERATOR_SEED=<n> runs that seed alone (in the first test), R48_OPERATOR_STEPS=<n> that
// many actions per seed, R48_OPERATOR_LINE=modem (or direct) runs every seed on that line,
// R48_OPERATOR_TRACE=1 prints every action; R48_OPERATOR_SECONDS=<s> moves the safety cap on
// real time per seed.
#include "tests/support/RandomOperator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using Line = testing_support::RandomOperator::Line;

struct Run {
    std::uint32_t seed;
    Line line;
};

// The given seeds on their line, or the seed and line the environment asks for.
std::vector<Run> runs(std::vector<Run> out) {
    if (const char* s = std::getenv("R48_OPERATOR_SEED")) out = {{std::uint32_t(std::strtoul(s, nullptr, 10)), Line::Direct}};
    if (const char* line = std::getenv("R48_OPERATOR_LINE"))
        for (Run& r : out) r.line = std::strcmp(line, "modem") == 0 ? Line::Modem : Line::Direct;
    return out;
}

int steps(int fallback) {
    if (const char* s = std::getenv("R48_OPERATOR_STEPS")) return std::atoi(s);
    return fallback;
}

// Only a safety net: a walk this slow is reported, and what it covered depends on the machine.
double capSeconds() {
    if (const char* s = std::getenv("R48_OPERATOR_SECONDS")) return std::atof(s);
    return 90;
}

const char* const kCompleted[] = {"Upload all",      "Download all",     "one channel uploaded", "one channel downloaded",
                                  "data log upload", "power log upload", "alarm log upload"};

void runAll(const std::vector<Run>& all, int defaultSteps) {
    testing_support::RandomOperator::Rules rules;
    for (const Run& run : all) {
        testing_support::RandomOperator op(run.seed, rules, run.line);
        const bool ok = op.run(steps(defaultSteps), capSeconds());
        EXPECT_TRUE(ok) << op.failure();
        std::cout << "[ OPERATOR ] seed " << run.seed << (run.line == Line::Modem ? " (modem line)" : "") << ": "
                  << op.steps() << " steps" << (op.cappedOut() ? " (the time cap ended the walk early)" : "")
                  << (ok ? "" : ", broken") << "\n"
                  << op.tally();
        // Quiet stretches let work complete: every kind at least once in a default walk.
        std::cout << "  completed with no box:";
        for (const char* kind : kCompleted) {
            const auto it = op.completed().find(kind);
            const int n = it == op.completed().end() ? 0 : it->second;
            std::cout << " " << kind << " " << n << ";";
            if (ok && !std::getenv("R48_OPERATOR_STEPS") && !op.cappedOut())
                EXPECT_GT(n, 0) << "seed " << run.seed << " completed no " << kind;
        }
        std::cout << "\n" << std::flush;
    }
}

TEST(RandomOperator, EveryRuleHoldsUnderRandomWork) {
    runAll(runs({{101, Line::Direct}, {106, Line::Direct}, {129, Line::Direct}, {111, Line::Direct}}), 150);
}

// Dialled, hung up and cut off by the far end as well.
TEST(RandomOperator, EveryRuleHoldsOnTheModemLine) {
    if (std::getenv("R48_OPERATOR_SEED")) GTEST_SKIP() << "the seed asked for runs in the test above";
    runAll(runs({{202, Line::Modem}}), 150);
}

}  // namespace
