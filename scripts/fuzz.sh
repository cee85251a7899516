#!/usr/bin/env bash
# Builds the fuzz targets in the sanitized build (build-asan) and runs them for a fixed time in
# all (seconds, default 60): the receive path and dispatcher for two thirds of it, every reply
# decoder and echo check for the rest. The dispatcher starts from the unit's whole replies and
# the reply keywords (fuzz_seeds), with inputs long enough for the longest reply and its pieces.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dispatch_seconds=$(( seconds * 2 / 3 ))
decoder_seconds=$(( seconds - dispatch_seconds ))
scripts/build-asan.sh dispatch_fuzz decoders_fuzz fuzz_seeds template_dbs
. scripts/sanitizers.sh
corpus="$PWD/build-asan/corpus"
mkdir -p "$corpus"
dict="$PWD/build-asan/replies.dict"
build-asan/tests/fuzz_seeds "$corpus" "$dict"
printf '\x21\x00\x00status' > "$corpus/status"
printf '\x00\x08\x00frosfront\xffdxstart\xffevapfrst' > "$corpus/kept"
printf '\x00\x00\x00ABC\x08\x08\x08\r\n\xff\x08x' > "$corpus/backspaces"
# An evaporator add-on data record (model 2) for the window that waits for it.
{ printf '\x00\x88\x00DX     08:00:00 05/01/2026'; for k in $(seq 0 26); do
    if [ "$k" = 24 ]; then printf '    2'; else printf ' -123'; fi; done; printf 'evapfrst'; } > "$corpus/evaporator"
# A front panel screen (version 14) whose lines hold keywords, in pieces, while a key is out.
printf '\x00\x04\x04Frostrel power status\xffpresss almlog      \xff                    nocomp AT&FE0       0000000 001   10000000frosfrontalm-new' > "$corpus/screen"
# A channel record whose description is a keyword, cut in two, while an upload runs; a download
# echo holding "almlog" behind "alm-new", in pieces, while the download waits for it.
printf '\x01\x00\x01   215101   100   200   300   400almlog0   100   200   300   400schan\xffuploadalm-' > "$corpus/record"
printf '\x01\x00\x02alm-new0,1,0,0,0,\xff0,0,almlog,0,0,0,0,0,downcheckdonedown' > "$corpus/echo"
# A power record that says more follow, where no upload places records any more.
printf '\x08\x00 05/01/  202608:00   672   900    235961power' > "$corpus/power-unplaced"
# On the open line: "alm-new" on its own, with the alarm log open, and under the data log's
# confirmation of a reload (the empty chunk presses it) with a restart behind it.
printf '\x00\x00\x80alm-new' > "$corpus/notice"
printf '\x10\x00\x80alm-new\xffalmlog' > "$corpus/notice-alarm-log"
printf '\x04\x00\x80alm-new\xff\xffalm-new\xffAT&FE0' > "$corpus/notice-confirming"
decoders="$PWD/build-asan/corpus-decoders"
mkdir -p "$decoders"
# Each decoder on the unit's own reply, whole and with one character written over (21 decoders).
for d in $(seq 0 20); do
  printf "\\x$(printf %02x "$d")\\x05\\x80" > "$decoders/valid-$d"
  printf "\\x$(printf %02x "$d")\\x06\\x80\\x01\\x40x" > "$decoders/over-$d"
done
# Leaks are looked for by the test run; here every input would be checked against what the
# windows allocate and keep between inputs.
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
build-asan/tests/dispatch_fuzz -max_total_time="$dispatch_seconds" -max_len=8192 -len_control=0 -dict="$dict" \
  -print_final_stats=1 -artifact_prefix="$PWD/build-asan/" "$corpus"
build-asan/tests/decoders_fuzz -max_total_time="$decoder_seconds" -max_len=4096 -len_control=0 -dict="$dict" \
  -print_final_stats=1 -artifact_prefix="$PWD/build-asan/" "$decoders"
