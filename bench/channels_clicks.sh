#!/usr/bin/env bash
# The real program's channel window timed from each click to its last repaint: the program as
# built (build/stage/r-48, laid out afresh in a scratch folder, with channels_repaint_bench's
# plant: every channel connected and printed, control types 0-7, five banks) on a virtual X
# server at 1280x1024, with bench/paint_probe preloaded, clicked with xdotool N times each
# (default 200): a channel chosen (the first page's 40 buttons, every 7th in turn, as the bench
# does: choosing one of 201-216 hides them until "Return to Channel 1"), the first two main pages
# switched, the stepper's up arrow, Set Point 1's spin up and down in turn. The channel window
# opens from the stored database, no unit needed. Prints the probe's figures (median, p90,
# clicks over a 60 Hz frame, processor time, paint events, the class of each widget pressed).
# Needs Xvfb, xdotool and sqlite3; build first (scripts/build.sh). Run by hand, never by ctest.
# Usage: bench/channels_clicks.sh [runs] [screenshot.xwd]; R48_CLICKS_KEEP=file keeps the probe's
# file (the figures and every click). Exits 1 when a click missed its kind of control.
set -euo pipefail
cd "$(dirname "$0")/.."
n="${1:-200}"
shot="${2:-}"
probe="$PWD/build/bench/libpaint_probe.so"
for need in Xvfb xdotool sqlite3; do
  command -v "$need" >/dev/null || { echo "$need is missing" >&2; exit 2; }
done
[ -e "$probe" ] && [ -e build/stage/r-48 ] || { echo "build first: scripts/build.sh" >&2; exit 2; }

work="$(mktemp -d)"
xpid=""; ppid_=""
cleanup() {
  [ -n "$ppid_" ] && kill "$ppid_" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
scripts/layout.sh build/stage "$work/program"

# The plant of bench/support/BusyPlant.h, on the first record of unit 1's database.
db="$work/program/t-1.mdb"
col() { sqlite3 "$db" "SELECT name FROM pragma_table_info('setpoints') WHERE cid = $1"; }
sets="$(col 83) = 5"
counts=(6 6 5 5 5); condensers=(3 3 2 2 2)
for b in 0 1 2 3 4; do
  sets+=", $(col $((78 + b))) = 20, $(col $((155 + b))) = ${counts[b]}"
  sets+=", $(col $((160 + b))) = ${condensers[b]}, $(col $((218 + b))) = $((b % 2))"
done
sqlite3 "$db" "UPDATE setpoints SET connected = 1, print_type = 5, channel_control_type = channel % 8;
               UPDATE setpoints SET $sets WHERE rowid = (SELECT min(rowid) FROM setpoints);"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

(cd "$work/program" && exec env QT_QPA_PLATFORM=xcb LD_PRELOAD="$probe" R48_PROBE_OUT="$work/figures" \
   R48_PROBE_WITHIN=channels \
   R48_PROBE_PLAN="channel choice=$n;-=1;page switch=$n;-=1;stepper=$n;-=1;spin=$n" \
   ./r-48 >"$work/program.log" 2>&1) &
ppid_=$!

# The frame, maximised on the screen (the splash shows first, smaller).
win=""
for _ in $(seq 300); do
  for w in $(xdotool search --onlyvisible --name '^Frostrel$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')" = 1280x1024 ] && win="$w"
  done
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the frame never showed" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 2

# Places in the frame (1280x1024, the channel window maximised inside it, channel 1 of this
# plant shown); the probe names the class of each widget pressed, checked at the end.
at() { echo "mousemove --window $win $1 $2 sleep 0.1 click 1 sleep 0.4"; }
channel() {  # the centre of channel $1's button
  at $((75 + ($1 - 1) / 10 * 91)) $((159 + ($1 - 1) % 10 * 23))
}
xdotool $(at 69 33)  # the toolbar's Set Points button
sleep 3

plan=""
for ((i = 0; i < n; ++i)); do plan+=" $(channel $((i * 7 % 40 + 1)))"; done
xdotool $plan
# The main pages switched on a room channel, from the first to the second and back.
plan="$(channel 1)"
for ((i = 0; i < n; ++i)); do plan+=" $(at $((i % 2 ? 478 : 610)) 102)"; done
xdotool $plan
plan="$(channel 1)"
for ((i = 0; i < n; ++i)); do plan+=" $(at 21 611)"; done
xdotool $plan
plan="$(channel 1)"
for ((i = 0; i < n; ++i)); do plan+=" $(at 584 $((i % 2 ? 189 : 162)))"; done
xdotool $plan
sleep 1
[ -n "$shot" ] && xwd -root -silent >"$shot"

kill -TERM "$ppid_"
wait "$ppid_" || true
ppid_=""
[ -s "$work/figures" ] || { echo "the probe wrote nothing" >&2; cat "$work/program.log" >&2; exit 1; }
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
grep -v '^[0-9#]' "$work/figures"
[ -n "${R48_CLICKS_KEEP:-}" ] && cp "$work/figures" "$R48_CLICKS_KEEP"
missed=0
for want in "channel choice:.*pressed QPushButton x$n\$" "page switch:.*pressed QTabBar x$n\$" \
            "stepper:.*pressed QToolButton x$n\$" "spin:.*pressed QToolButton x$n\$"; do
  grep -q "^$want" "$work/figures" || { echo "missed its control: ${want%%:*}" >&2; missed=1; }
done
exit "$missed"
