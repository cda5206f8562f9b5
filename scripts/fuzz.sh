#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with AddressSanitizer and UBSan (the "fuzz" preset)
# into build-fuzz/ (VP_FUZZ_BUILD_DIR overrides) and runs each for SECONDS (default 60), starting
# from its seed corpus in tests/fuzz/corpus/<target>. Fails on any crash, broken property, leak,
# timeout or running out of memory; what was found is kept under build-fuzz/fuzz-findings/.
# Usage: scripts/fuzz.sh [SECONDS]      e.g. ./scripts/fuzz.sh 600 for a longer run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
build=${VP_FUZZ_BUILD_DIR:-build-fuzz}

# target and its longest input: a settings file of a few KB; two names past the 255-byte limit of
# a file name; a command line of a few arguments.
targets=(
    "settings_file_text_fuzz 4096"
    "settings_name_fuzz 2048"
    "command_line_fuzz 1024"
)

bash scripts/install-deps.sh cmake make clang libclang-rt-14-dev
cmake --preset fuzz -B "$build"
names=()
for entry in "${targets[@]}"; do names+=("${entry%% *}"); done
# Only the targets and the two libraries they read with.
cmake --build "$build" -j2 --target "${names[@]}"

# Leaks count as findings; undefined behaviour already aborts (-fno-sanitize-recover).
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
findings=$PWD/$build/fuzz-findings
status=0
summary=()
for entry in "${targets[@]}"; do
    read -r name max_len <<<"$entry"
    # New inputs go to a corpus in the build folder; the seeds in the repository stay as they are.
    corpus=$build/fuzz-corpus/$name
    log=$build/fuzz-logs/$name.log
    mkdir -p "$corpus" "$findings/$name" "$(dirname "$log")"
    echo "== $name: ${seconds}s"
    rc=0
    "$build/tests/fuzz/$name" "$corpus" "tests/fuzz/corpus/$name" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$findings/$name/" \
        >"$log" 2>&1 || rc=$?
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
    if ((rc != 0)); then
        status=1
        grep -E 'Property broken|ERROR:|SUMMARY:|Test unit written' "$log" >&2 || tail -n 30 "$log" >&2
        summary+=("$name: FAILED (exit $rc), found: $findings/$name/, log: $log")
    else
        summary+=("$name: ${done_line:-no DONE line, see $log}; corpus $(find "$corpus" -type f | wc -l) files")
    fi
done

echo "== Fuzzing, ${seconds}s per target"
printf '  %s\n' "${summary[@]}"
if ((status)); then
    echo "Findings (replay one with: $build/tests/fuzz/<target> <file>): $findings" >&2
fi
exit "$status"
