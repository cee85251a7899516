// The random operator against the simulated unit: a few fixed seeds for a bounded time each.
// R48_OPERATOR_SEED=<n> runs that seed alone, R48_OPERATOR_SECONDS=<s> for that long per seed
// (R48_OPERATOR_STEPS bounds the actions), to replay a failure or to run longer.
#include "tests/support/RandomOperator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::vector<std::uint32_t> seeds() {
    if (const char* s = std::getenv("R48_OPERATOR_SEED")) return {std::uint32_t(std::strtoul(s, nullptr, 10))};
    return {11, 23, 37};
}

double seconds() {
    if (const char* s = std::getenv("R48_OPERATOR_SECONDS")) return std::atof(s);
    return 12;
}

int maxSteps() {
    if (const char* s = std::getenv("R48_OPERATOR_STEPS")) return std::atoi(s);
    return 100000;
}

TEST(RandomOperator, EveryRuleHoldsUnderRandomWork) {
    testing_support::RandomOperator::Rules rules;
    for (std::uint32_t seed : seeds()) {
        testing_support::RandomOperator op(seed, rules);
        const bool ok = op.run(seconds(), maxSteps());
        EXPECT_TRUE(ok) << op.failure();
        std::cout << "[ OPERATOR ] seed " << seed << ": " << op.steps() << " steps, " << op.actions() << " actions"
                  << (ok ? "" : ", broken") << "\n"
                  << op.tally() << std::flush;
    }
}

}  // namespace
