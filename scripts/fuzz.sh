#!/usr/bin/env bash
# Builds the dispatcher fuzz target with clang, address and undefined-behaviour sanitizers,
# and runs it for a fixed time (seconds, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR48_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target dispatch_fuzz template_dbs
corpus="$PWD/build-fuzz/corpus"
mkdir -p "$corpus"
printf '\x21\x00status' > "$corpus/status"
printf '\x00\x08frosfront\xffdxstart\xffevapfrst' > "$corpus/kept"
printf '\x00\x00ABC\x08\x08\x08\r\n\xff\x08x' > "$corpus/backspaces"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  build-fuzz/tests/dispatch_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 -artifact_prefix="$PWD/build-fuzz/" "$corpus"
