// The random operator against the simulated unit: a few fixed seeds for a bounded time each,
// three on the direct line and one on the modem line.
// R48_OPERATOR_SEED=<n> runs that seed alone (in the first test), R48_OPERATOR_SECONDS=<s> for
// that long per seed (R48_OPERATOR_STEPS bounds the actions), to replay a failure or to run
// longer. R48_OPERATOR_LINE=modem (or direct) runs every seed on that line.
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

double seconds() {
    if (const char* s = std::getenv("R48_OPERATOR_SECONDS")) return std::atof(s);
    return 12;
}

int maxSteps() {
    if (const char* s = std::getenv("R48_OPERATOR_STEPS")) return std::atoi(s);
    return 100000;
}

void runAll(const std::vector<Run>& all) {
    testing_support::RandomOperator::Rules rules;
    for (const Run& run : all) {
        testing_support::RandomOperator op(run.seed, rules, run.line);
        const bool ok = op.run(seconds(), maxSteps());
        EXPECT_TRUE(ok) << op.failure();
        std::cout << "[ OPERATOR ] seed " << run.seed << (run.line == Line::Modem ? " (modem line)" : "") << ": "
                  << op.steps() << " steps, " << op.actions() << " actions" << (ok ? "" : ", broken") << "\n"
                  << op.tally() << std::flush;
    }
}

TEST(RandomOperator, EveryRuleHoldsUnderRandomWork) {
    runAll(runs({{11, Line::Direct}, {23, Line::Direct}, {37, Line::Direct}}));
}

// Dialled, hung up and cut off by the far end as well.
TEST(RandomOperator, EveryRuleHoldsOnTheModemLine) {
    if (std::getenv("R48_OPERATOR_SEED")) GTEST_SKIP() << "the seed asked for runs in the test above";
    runAll(runs({{47, Line::Modem}}));
}

}  // namespace
