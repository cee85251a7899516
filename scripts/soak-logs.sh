#!/usr/bin/env bash
# Runs the log model (tests/logmodel_test.cpp) over many more seeded sequences than the suite:
# every log, seeds FIRST..LAST (default 1..500), STEPS steps each (default 10), from the plain
# build (build/). The first failing seed of a log is printed with the steps that led to it.
# Usage: scripts/soak-logs.sh [FIRST LAST [STEPS]]
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
last=${2:-500}
steps=${3:-10}
test=build/tests/logmodel_test
[ -x "$test" ] || cmake --build build -j3 --target logmodel_test
LOGMODEL_SEEDS="$first-$last" LOGMODEL_STEPS="$steps" QT_QPA_PLATFORM=offscreen "$test" 2>&1 |
  grep -v "propagateSizeHints" | tee /tmp/soak-logs.$$.txt | grep -E "^\[ +(OK|FAILED) +\]|failing seed|Actual:|logmodel_test.cpp:[0-9]+: [a-z]" || true
if grep -q "^\[  PASSED  \] 3 tests" /tmp/soak-logs.$$.txt; then
  echo "soak: $(( (last - first + 1) * 3 )) sequences of $steps steps, no failure"
  rm -f /tmp/soak-logs.$$.txt
else
  echo "soak: failure, whole output in /tmp/soak-logs.$$.txt"
  exit 1
fi
