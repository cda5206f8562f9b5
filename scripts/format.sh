#!/usr/bin/env bash
# Formats the C++ sources and headers under src, tests, bench and tools with the root .clang-format.
# With --check it changes nothing: it lists the files that differ and fails.
# CLANG_FORMAT names the program; by default clang-format-14 (Debian 12's), else clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
    --check) check=1 ;;
    '') ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

format=${CLANG_FORMAT:-}
if [ -z "$format" ]; then
    for candidate in clang-format-14 clang-format; do
        if command -v "$candidate" >/dev/null; then format=$candidate; break; fi
    done
fi
[ -n "$format" ] || { echo "$0: no clang-format (Debian: apt-get install clang-format)" >&2; exit 2; }
# Another major version lays some code out differently: the check would then disagree with CI.
"$format" --version | grep -q 'version 14\.' ||
    echo "$0: note: $("$format" --version) is not clang-format 14, which CI uses" >&2

mapfile -d '' files < <(find src tests bench tools -type f \
    \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) -print0 | sort -z)

if ((!check)); then
    "$format" -i --style=file "${files[@]}"
    exit 0
fi

# One run over all files: --dry-run reports each place that would change as a warning.
report=$("$format" --dry-run --style=file "${files[@]}" 2>&1) ||
    { head -n 20 <<<"$report" >&2; exit 2; }
violation='s/^\([^:]*\):[0-9]*:[0-9]*: warning: .*\[-Wclang-format-violations\]$/\1/p'
mapfile -t unformatted < <(sed -n "$violation" <<<"$report" | sort -u)
if ((${#unformatted[@]})); then
    echo "Not formatted with .clang-format (${#unformatted[@]} of ${#files[@]} files):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "Fix: scripts/format.sh (or cmake --build build --target format)" >&2
    exit 1
fi
echo "Format check: all ${#files[@]} files follow .clang-format"
