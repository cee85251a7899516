// The random operator against the simulated unit: a few fixed seeds, a fixed number of actions
// each, four on the direct line and one on the modem line; each seed a test of its own, so they
// run side by side.
// R48_OPERATOR_SEED=<n> runs that seed alone (in the first seed's test, the others skip),
// R48_OPERATOR_FRONT=1 as a walk that keeps the front panel updating,
// R48_OPERATOR_STEPS=<n> that many actions per seed, R48_OPERATOR_LINE=modem (or direct) runs
// every seed on that line,
// R48_OPERATOR_TRACE=1 prints every action; R48_OPERATOR_SECONDS=<s> moves the safety cap on
// real time per seed.
#include "tests/support/RandomOperator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Line = testing_support::RandomOperator::Line;

struct SeedRun {
    std::uint32_t seed;
    Line line;
    bool watchFront = false;  // the walk keeps the front panel updating
};
void PrintTo(const SeedRun& r, std::ostream* out) {
    *out << r.seed << (r.line == Line::Modem ? " on the modem line" : "") << (r.watchFront ? ", the front panel updating" : "");
}

// The seed and line the environment asks for, in place of the first seed; none in place of
// the others.
std::optional<SeedRun> asked(const SeedRun& run, bool first) {
    SeedRun out = run;
    if (const char* s = std::getenv("R48_OPERATOR_SEED")) {
        if (!first) return std::nullopt;
        out = {std::uint32_t(std::strtoul(s, nullptr, 10)), Line::Direct, std::getenv("R48_OPERATOR_FRONT") != nullptr};
    }
    if (const char* line = std::getenv("R48_OPERATOR_LINE")) out.line = std::strcmp(line, "modem") == 0 ? Line::Modem : Line::Direct;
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

const SeedRun kSeeds[] = {{101, Line::Direct}, {106, Line::Direct}, {129, Line::Direct},
                          {111, Line::Direct}, {202, Line::Modem},  {303, Line::Direct, true}};

const char* const kCompleted[] = {"Upload all",       "Download all",     "one channel uploaded", "one channel downloaded",
                                  "data log upload",  "power log upload", "alarm log upload",     "data log reload",
                                  "power log reload", "alarm log reload", "one channel downloaded, its neighbours differ",
                                  "data log table cleared", "power log table cleared", "alarm log table cleared",
                                  "data log reloaded after the unit's log was cleared",
                                  "power log reloaded after the unit's log was cleared",
                                  "a download echo garbled", "a set point echo garbled",
                                  "long work met by the unit's \"nocomp\""};

void walk(const SeedRun& run, int defaultSteps) {
    testing_support::RandomOperator op(run.seed, run.line);
    op.watchingFrontPanel = run.watchFront;
    // A default walk ends with a quiet stretch that lets every kind of work complete once (the
    // front panel's walk too, no longer kept to the panel), then leaves the line free until every
    // notice heard is acted on.
    const bool full = !std::getenv("R48_OPERATOR_STEPS");
    bool ok = op.run(steps(defaultSteps), capSeconds());
    if (ok && full) {
        op.watchingFrontPanel = false;
        ok = op.completeEvery({std::begin(kCompleted), std::end(kCompleted)}, 240);
    }
    ok = ok && op.drainNotices();
    EXPECT_TRUE(ok) << op.failure();
    std::cout << "[ OPERATOR ] seed " << run.seed << (run.line == Line::Modem ? " (modem line)" : "")
              << (run.watchFront ? " (the front panel updating)" : "") << ": "
              << op.steps() << " steps" << (op.cappedOut() ? " (the time cap ended the walk early)" : "")
              << (ok ? "" : ", broken") << "\n"
              << op.tally();
    // Every kind at least once in a default walk.
    std::cout << "  completed with no box:";
    for (const char* kind : kCompleted) {
        const auto it = op.completed().find(kind);
        const int n = it == op.completed().end() ? 0 : it->second;
        std::cout << " " << kind << " " << n << ";";
        if (ok && full && !op.cappedOut()) {
            EXPECT_GT(n, 0) << "seed " << run.seed << " completed no " << kind;
        }
    }
    std::cout << "\n" << std::flush;
}

class RandomOperator : public ::testing::TestWithParam<SeedRun> {};

// On the modem line it is dialled, hung up and cut off by the far end as well.
TEST_P(RandomOperator, EveryRuleHoldsUnderRandomWork) {
    const std::optional<SeedRun> run = asked(GetParam(), GetParam().seed == kSeeds[0].seed);
    if (!run) GTEST_SKIP() << "the seed asked for runs in the first seed's test";
    walk(*run, run->watchFront ? 300 : 180);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOperator, ::testing::ValuesIn(kSeeds), [](const ::testing::TestParamInfo<SeedRun>& i) {
    return "seed" + std::to_string(i.param.seed) + (i.param.line == Line::Modem ? "modem" : "") + (i.param.watchFront ? "front" : "");
});

}  // namespace
