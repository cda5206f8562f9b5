#!/usr/bin/env bash
# Fails when a test of a build folder has none of the labels the test groups are chosen by
# (ctest -L core|platform|ui|e2e|windows), listing those tests. Usage: check-labels.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }

names() { ctest --test-dir "$1" -N "${@:2}" | sed -n 's/^ *Test *#[0-9]*: //p' | sort; }
all=$(names "$1")
unlabelled=$(comm -23 <(echo "$all") <(names "$1" -L '^(core|platform|ui|e2e|windows)$'))
if [ -n "$unlabelled" ]; then
    echo "Tests with none of the labels core, platform, ui, e2e, windows:" >&2
    sed 's/^/  /' <<<"$unlabelled" >&2
    exit 1
fi
echo "Label check: all $(grep -c . <<<"$all") tests carry a label"
