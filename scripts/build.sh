#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is laid out in build/stage).
set -euo pipefail
cd "$(dirname "$0")/.."
# The debug information stays beside the objects (.dwo), not copied into every program that
# links the library: the benchmarks and tests would otherwise take gigabytes.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DCMAKE_C_FLAGS=-gsplit-dwarf -DCMAKE_CXX_FLAGS=-gsplit-dwarf
cmake --build build -j"$(nproc)"
