#!/usr/bin/env bash
# Builds the tests of the core, the shared view layer and the platform backends with
# AddressSanitizer and UndefinedBehaviorSanitizer (the "sanitize" preset) into build-sanitize/
# (VP_SANITIZE_BUILD_DIR overrides) and runs them, the X ones
# on a private Xvfb. A leak, a bad access or undefined behaviour fails the test it happens in.
# Extra arguments go to ctest, e.g. ./scripts/test-sanitized.sh -L core
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VP_SANITIZE_BUILD_DIR:-build-sanitize}

bash scripts/install-deps.sh
# Debug: it compiles in less than half the time, and no inlining hides a bad call from the checks.
cmake --preset sanitize -B "$build"
# Every program in the folders of those tests and what they need, but not the Qt views and the
# program: each folder of a Makefile build builds its own part with make -C.
for dir in "$build"/tests/core "$build"/tests/present "$build"/tests/platform/*/; do
    make -C "$dir" --no-print-directory -j2
done

# No strict_string_checks: libxkbcommon-x11 strndup()s atom names that xcb hands over without a
# terminating zero, which is correct but reads as an overflow under that flag.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

source scripts/private-display.sh
start_private_display

status=0
ctest --test-dir "$build" --output-on-failure -j2 -L '^(core|platform)$' "$@" || status=$?
exit "$status"
