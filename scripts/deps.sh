#!/usr/bin/env bash
# Installs what building, running and testing need (Debian 12, as root or through sudo).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libgl-dev
          qt6-svg-dev libgtest-dev libgmock-dev libbenchmark-dev python3 python3-aiosmtpd fonts-liberation2 xvfb xauth poppler-utils
          clang libclang-rt-14-dev llvm)  # llvm: llvm-symbolizer, for file and line in sanitizer reports
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
