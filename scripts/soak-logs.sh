#!/usr/bin/env bash
# Runs the log model (tests/logmodel_test.cpp) over many more seeded sequences than the suite:
# every log, seeds FIRST..LAST (default 1..500), STEPS steps each (default 10), from the plain
# build (build/), split over JOBS processes (default 4) at nice 5: the machine is shared. Each
# process takes the seeds in chunks of 25, so the chunks done so far are a figure of their own
# (in the work folder's done.* files). A copy of the test program is run, so a build meanwhile
# changes nothing under it. The first failing seed of a log is printed with the steps before it.
# Usage: scripts/soak-logs.sh [FIRST LAST [STEPS [JOBS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
last=${2:-500}
steps=${3:-10}
jobs=${4:-4}
chunk=25
test=build/tests/logmodel_test
[ -x "$test" ] || cmake --build build -j3 --target logmodel_test
work=$(mktemp -d /tmp/soak-logs.XXXXXX)
echo "soak: work folder $work"
cp "$test" "$work/logmodel_test"
start=$(date +%s)
run_job() {
  local j=$1 a b
  for ((a = first + j * chunk; a <= last; a += jobs * chunk)); do
    b=$(( a + chunk - 1 < last ? a + chunk - 1 : last ))
    if ! LOGMODEL_SEEDS="$a-$b" LOGMODEL_STEPS="$steps" QT_QPA_PLATFORM=offscreen \
      nice -n 5 "$work/logmodel_test" > "$work/out.$a.txt" 2>&1; then
      return 1
    fi
    echo "$a-$b $(( (b - a + 1) * 3 ))" >> "$work/done.$j"
    rm -f "$work/out.$a.txt"
  done
}
pids=()
for ((j = 0; j < jobs; ++j)); do
  run_job "$j" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
secs=$(( $(date +%s) - start ))
done_sequences=$(cat "$work"/done.* 2>/dev/null | awk '{ n += $2 } END { print n + 0 }')
if (( failed == 0 )); then
  echo "soak: $done_sequences sequences of $steps steps, no failure, $secs s in $jobs processes"
  rm -rf "$work"
else
  for out in "$work"/out.*.txt; do
    grep -E "^\[ +FAILED +\]|failing seed|Actual:|logmodel_test.cpp:[0-9]+: [a-z]" "$out" || true
  done
  echo "soak: failure after $done_sequences sequences passed ($secs s), whole output in $work"
  exit 1
fi
