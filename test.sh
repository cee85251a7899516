#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (and a short fuzzing run of the dispatcher).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 120
