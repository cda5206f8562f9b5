#!/usr/bin/env bash
# Builds everything and runs all tests on a private X server with a window manager.
# Extra arguments go to ctest, e.g. ./scripts/test.sh -L e2e
# The build is build/ (VP_LINUX_BUILD_DIR overrides). With CI set (as .ci/run is run), compiler
# warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VP_LINUX_BUILD_DIR:-build}

bash scripts/install-deps.sh
cmake --preset "$([ -n "${CI:-}" ] && echo ci || echo dev)" -B "$build"
cmake --build "$build" -j2
bash scripts/check-labels.sh "$build"

source scripts/private-display.sh
start_private_display

# Tests on the shared display hold the resource lock "xdisplay"; the rest may run beside them.
status=0
ctest --test-dir "$build" --output-on-failure -j2 "$@" || status=$?
exit "$status"
