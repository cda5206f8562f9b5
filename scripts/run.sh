#!/usr/bin/env bash
# Builds the program and starts it on the current display, from the build folder beside img/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then bash scripts/install-deps.sh; else sudo bash scripts/install-deps.sh; fi
cmake -S . -B build
cmake --build build -j2
cd build
exec ./VeltranePro
