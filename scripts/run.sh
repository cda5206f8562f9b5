#!/usr/bin/env bash
# Builds the program and starts it on the current session (Wayland or X11), from the build folder
# beside img/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset dev -B build
cmake --build build -j2
cd build
exec ./VeltranePro
