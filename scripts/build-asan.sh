#!/usr/bin/env bash
# Configures and builds the sanitized build in build-asan/: clang with the address and
# undefined-behaviour sanitizers (no recovery: any report fails), plus the coverage hooks the
# dispatcher fuzz target feeds on, so the tests and the fuzz target share one build.
# Line tables are all the debug information a sanitizer report needs; full information in every
# test program would take several gigabytes. No benchmarks here: they measure the plain build.
# Arguments: the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/sanitizers.sh
flags="-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
links="-fsanitize=address,undefined"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DR48_FUZZ=ON -DR48_BENCH=OFF \
  -DCMAKE_C_FLAGS_DEBUG= -DCMAKE_CXX_FLAGS_DEBUG= \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$links" -DCMAKE_SHARED_LINKER_FLAGS="$links" > /dev/null
if [ $# -gt 0 ]; then
  cmake --build build-asan -j"$(nproc)" --target "$@"
else
  cmake --build build-asan -j"$(nproc)"
fi
