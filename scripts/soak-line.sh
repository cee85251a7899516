#!/usr/bin/env bash
# Runs the line model (tests/linemodel_test.cpp) over many more seeded sequences than the suite:
# seeds FIRST..LAST (default 1..10000), STEPS steps each (default 30), in JOBS processes side by
# side (default 4, at nice 5), from the plain build (build/). Every failing seed is printed with
# its last steps and the command that replays it. LINEMODEL_BIN runs another build of the test.
# Usage: scripts/soak-line.sh [FIRST LAST [STEPS [JOBS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
last=${2:-10000}
steps=${3:-30}
jobs=${4:-4}
test=${LINEMODEL_BIN:-build/tests/linemodel_test}
[ -x "$test" ] || cmake --build build -j3 --target linemodel_test
out=$(mktemp -d /tmp/soak-line.XXXXXX)
count=$((last - first + 1))
per=$(((count + jobs - 1) / jobs))
pids=()
for ((j = 0; j < jobs; j++)); do
  a=$((first + j * per))
  b=$((a + per - 1))
  ((b > last)) && b=$last
  ((a > last)) && break
  LINEMODEL_SEEDS="$a-$b" LINEMODEL_STEPS="$steps" LINEMODEL_ALL=1 QT_QPA_PLATFORM=offscreen \
    nice -n 5 "$test" >"$out/$j.txt" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
grep -h -A16 "failing seed" "$out"/*.txt | grep -v "propagateSizeHints" || true
failed=$(grep -h "^line model:" "$out"/*.txt | awk '{s += $(NF-1)} END {print s + 0}')
ran=$(grep -h "^line model:" "$out"/*.txt | awk '{s += $3} END {print s + 0}')
echo "soak: $ran of $count sequences of $steps steps ran, $failed failed (output in $out)"
[ "$status" = 0 ] && [ "$ran" = "$count" ] && [ "$failed" = 0 ]
