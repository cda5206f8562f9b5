#!/usr/bin/env bash
# Fails when the portable core includes what it must not: a Qt, X11/xcb/xkb, Windows or POSIX-only
# header, or a project header from outside the core (platform/, ui/, win32ui/, app/, ...), or
# tests a platform macro. The core builds unchanged for every platform and for the tests on fakes,
# so it may lean on the C++ standard library and itself alone.
# Usage: scripts/check-layers.sh [FOLDER...]   (default src/core and src/present, the overlay's
# toolkit-free pointer rules on the core; project headers resolve from src/)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD/src
folders=("$@")
((${#folders[@]})) || folders=(src/core src/present)

# System headers by name (the part after the last /, lower case, for Windows).
x11_folders='^(X11|xcb|xkbcommon|GL|EGL)$'
x11_names='^(Xlib|Xutil|Xatom|XKBlib)\.h$'
windows_names='^(windows|windowsx|win[a-z0-9_]*|windef|[a-z0-9]+api|shellapi|shlobj|shlwapi'
windows_names+='|shobjidl|knownfolders|commctrl|commdlg|objbase|ole2|oleauto|unknwn|wtypes'
windows_names+='|guiddef|tchar|mmsystem|dbghelp|psapi|tlhelp32|imm|sddl|aclapi|userenv|lmcons'
windows_names+='|versionhelpers|ntdef|ntstatus|dwmapi|uxtheme|process|io|direct|conio)\.h$'
posix_folders='^(sys|arpa|netinet|linux)$'
posix_names='^(unistd|pthread|fcntl|dlfcn|pwd|grp|dirent|poll|termios|spawn|syslog|libgen|glob'
posix_names+='|semaphore|sched)\.h$'
# #include <x>, #include "x", __has_include(<x>) and __has_include("x")
include_line='(include|__has_include)[[:space:]]*\(?[[:space:]]*([<"])([^>"]+)[>"]'
platform_macros='_WIN32|_WIN64|WIN32|_MSC_VER|__MINGW32__|__MINGW64__|__linux__|__unix__'
platform_macros+='|__APPLE__|Q_OS_[A-Z0-9_]+'

failures=0
report() { # file line what
    echo "$1:$2: $3" >&2
    failures=$((failures + 1))
}

# The kind of a system header the core may not use, or nothing.
forbidden_kind() {
    local name=$1 base=${1##*/} first=${1%%/*}
    if [[ $first == Qt* || ($name != */* && $name =~ ^Q[A-Z]) ]]; then
        echo "a Qt"
    elif [[ $first =~ $x11_folders || $name =~ $x11_names ]]; then
        echo "an X11/xcb/xkb"
    elif [[ ${first,,} == win32 || ${base,,} =~ $windows_names ]]; then
        echo "a Windows"
    elif [[ $first =~ $posix_folders || $name =~ $posix_names ]]; then
        echo "a POSIX"
    fi
}

check_file() { # file, the checked folder's real path
    local file=$1 root=$2 dir line text delim name kind target shown
    dir=$(dirname "$file")
    while IFS=: read -r line text; do
        [[ $text =~ $include_line ]] || continue
        delim=${BASH_REMATCH[2]} name=${BASH_REMATCH[3]}
        if [ "$delim" = '<' ]; then shown="<$name>"; else shown="\"$name\""; fi
        # A quoted name is the project's when it names a file, beside the includer or under src/.
        target=
        if [ "$delim" = '"' ]; then
            if [ -f "$dir/$name" ]; then
                target=$(realpath -m "$dir/$name")
            elif [ -f "$src/$name" ]; then
                target=$(realpath -m "$src/$name")
            fi
        fi
        if [ -n "$target" ]; then
            case "$target" in
                "$root"/* | "$src/core"/*) ;;
                *) report "$file" "$line" \
                    "includes $shown, a project header from outside the core (${target#"$PWD/"})" ;;
            esac
            continue
        fi
        # Project folders by name, also when not found (a file yet to come, another include path).
        if [[ $name =~ ^(\.\./|\./)*(platform|ui|win32ui|app)/ ]]; then
            report "$file" "$line" "includes $shown, a project header from outside the core"
        elif kind=$(forbidden_kind "$name") && [ -n "$kind" ]; then
            report "$file" "$line" "includes $shown, $kind header"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*(include|if|elif)' "$file" || true)

    # Platform switches: the core has one build for all platforms.
    while IFS=: read -r line text; do
        report "$file" "$line" "tests a platform macro: ${text#"${text%%[![:space:]]*}"}"
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b($platform_macros)\b" \
        "$file" || true)
}

count=0
for folder in "${folders[@]}"; do
    [ -d "$folder" ] || { echo "$0: no folder $folder" >&2; exit 2; }
    root=$(realpath "$folder")
    while IFS= read -r -d '' file; do
        check_file "$file" "$root"
        count=$((count + 1))
    done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) \
        -print0 | sort -z)
done

if ((failures)); then
    echo "Layer check: $failures forbidden include(s) or platform switch(es) in ${folders[*]}" >&2
    exit 1
fi
echo "Layer check: ${folders[*]} ($count files) use only themselves and the C++ standard library"
