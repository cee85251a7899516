#!/usr/bin/env bash
# Runs the log model (tests/logmodel_test.cpp) over many more seeded sequences than the suite:
# every log, seeds FIRST..LAST (default 1..500), STEPS steps each (default 10), from the plain
# build (build/), split over JOBS processes (default 4) at nice 5: the machine is shared. Each
# process takes the seeds in chunks of 25, so the chunks done so far are a figure of their own
# (in the work folder's done.* files). A copy of the test program is run, so a build meanwhile
# changes nothing under it. A failing seed is kept (its output in the work folder's fail.*.txt)
# and the chunk goes on from the next seed: every failing seed is listed at the end.
# Usage: [SOAK_NICE=n] scripts/soak-logs.sh [FIRST LAST [STEPS [JOBS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
last=${2:-500}
steps=${3:-10}
jobs=${4:-4}
niceness=${SOAK_NICE:-5}
chunk=25
test=build/tests/logmodel_test
[ -x "$test" ] || cmake --build build -j3 --target logmodel_test
work=$(mktemp -d /tmp/soak-logs.XXXXXX)
echo "soak: work folder $work"
cp "$test" "$work/logmodel_test"
start=$(date +%s)
run_job() {
  local j=$1 a b from seed
  for ((a = first + j * chunk; a <= last; a += jobs * chunk)); do
    b=$(( a + chunk - 1 < last ? a + chunk - 1 : last ))
    from=$a
    while ((from <= b)); do
      if LOGMODEL_SEEDS="$from-$b" LOGMODEL_STEPS="$steps" QT_QPA_PLATFORM=offscreen \
        nice -n "$niceness" "$work/logmodel_test" > "$work/out.$from.txt" 2>&1; then
        rm -f "$work/out.$from.txt"
        break
      fi
      # A log stops at its first failing seed: that seed is kept, and the chunk runs again from
      # the next one (the other logs' seeds before it run again too).
      seed=$(grep -oE "failing seed [0-9]+" "$work/out.$from.txt" | awk '{ print $3 }' | sort -n | head -1 || true)
      [ -n "$seed" ] || seed=$b
      mv "$work/out.$from.txt" "$work/fail.$seed.txt"
      from=$((seed + 1))
    done
    echo "$a-$b $(( (b - a + 1) * 3 ))" >> "$work/done.$j"
  done
}
pids=()
for ((j = 0; j < jobs; ++j)); do
  run_job "$j" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
secs=$(( $(date +%s) - start ))
done_sequences=$(cat "$work"/done.* 2>/dev/null | awk '{ n += $2 } END { print n + 0 }')
if ! ls "$work"/fail.*.txt > /dev/null 2>&1; then
  echo "soak: $done_sequences sequences of $steps steps, no failure, $secs s in $jobs processes"
  rm -rf "$work"
else
  for out in "$work"/fail.*.txt; do
    grep -E "^\[ +FAILED +\]|failing seed|Actual:|logmodel_test.cpp:[0-9]+: [a-z]" "$out" || true
  done
  echo "soak: $done_sequences sequences of $steps steps run, failing seeds:" \
    "$(ls "$work"/fail.*.txt | sed -E 's/.*fail\.([0-9]+)\.txt/\1/' | sort -n | tr '\n' ' ')($secs s), whole output in $work"
  exit 1
fi
