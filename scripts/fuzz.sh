#!/usr/bin/env bash
# Builds the dispatcher fuzz target in the sanitized build (build-asan) and runs it for a fixed
# time (seconds, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/build-asan.sh dispatch_fuzz template_dbs
. scripts/sanitizers.sh
corpus="$PWD/build-asan/corpus"
mkdir -p "$corpus"
printf '\x21\x00status' > "$corpus/status"
printf '\x00\x08frosfront\xffdxstart\xffevapfrst' > "$corpus/kept"
printf '\x00\x00ABC\x08\x08\x08\r\n\xff\x08x' > "$corpus/backspaces"
# An evaporator add-on data record (model 2) for the window that waits for it.
{ printf '\x00\x88DX     08:00:00 05/01/2026'; for k in $(seq 0 26); do
    if [ "$k" = 24 ]; then printf '    2'; else printf ' -123'; fi; done; printf 'evapfrst'; } > "$corpus/evaporator"
# Leaks are looked for by the test run; here every input would be checked against what the
# windows allocate and keep between inputs.
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  build-asan/tests/dispatch_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 -artifact_prefix="$PWD/build-asan/" "$corpus"
