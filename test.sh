#!/usr/bin/env bash
# Sets up and builds (the program and the benchmarks plain, the tests with the address and
# undefined-behaviour sanitizers), fuzzes the dispatcher and the reply decoders for a while
# (FUZZ_SECONDS in all, default 75) and runs the whole test suite in the sanitized build, where any sanitizer report fails its
# test. R48_PLAIN_TESTS=1 also builds and runs the tests without sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
if [ "${R48_PLAIN_TESTS:-0}" = 1 ]; then
  scripts/build.sh
else
  R48_PROGRAM_ONLY=1 scripts/build.sh
fi
scripts/build-asan.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-75}"
. scripts/sanitizers.sh
# The sanitized build runs a few times slower: bounds on real I/O get more room.
export QT_QPA_PLATFORM=offscreen R48_TEST_PATIENCE="${R48_TEST_PATIENCE:-10}"
(cd build-asan && ctest --output-on-failure -j"$(nproc)" --timeout 300)
if [ "${R48_PLAIN_TESTS:-0}" = 1 ]; then
  (cd build && ctest --output-on-failure -j"$(nproc)" --timeout 120)
fi
