#!/usr/bin/env bash
# Checks every layer of the program against what it may include: an allow-list of the project's
# folders and of the kinds of system headers (the C++ standard library, Qt, X11/xcb/xkb, Windows,
# POSIX, Wayland and the input devices) each layer may use. Anything else, an unknown system header included, fails; so does a
# test of a platform macro anywhere: each platform's code is chosen at link time, not by #if.
# Usage: scripts/check-layers.sh [FOLDER...]   (default: every layer below; project headers
# resolve beside the includer or from src/)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD/src

# layer folder          project folders it may include            system headers it may include
layers='
src/core                core                                      std
src/present             core present                              std
src/platform/posix      core platform/posix                       std posix
src/platform/xkb        core platform/xkb                         std x11
src/platform/x11        core present platform/x11 platform/xkb platform/posix  std posix x11
src/platform/wayland    core present platform/wayland platform/xkb platform/posix  std posix x11 wayland
src/platform/linux      core present platform/linux platform/x11 platform/wayland  std posix
src/platform/win32      core present platform/win32               std windows
src/toolkit/qt          core present toolkit/qt                   std qt
src/toolkit/win32       core present toolkit/win32                std windows
src/ui/qt               core present ui/qt toolkit/qt             std qt
src/ui/win32            core present ui/win32 toolkit/win32       std windows
src/app/qt              core present ui/qt toolkit/qt             std qt
src/app/win32           core present ui/win32 toolkit/win32       std windows
'

std_names=' algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
 chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
 coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
 cwctype deque exception execution filesystem format forward_list fstream functional future
 initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
 memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
 scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
 stop_token streambuf string string_view syncstream system_error thread tuple type_traits
 typeindex typeinfo unordered_map unordered_set utility valarray variant vector version'
std_names=" $(tr -s '[:space:]' ' ' <<<"$std_names") "
x11_folders='^(X11|xcb|xkbcommon)$'
# The Wayland client library, the protocol code generated from our descriptions, and libinput.
wayland_names='^(wayland-client|wayland-client-core|wayland-client-protocol|wayland-util|libinput|libudev|[a-z0-9-]+-client-protocol)\.h$'
windows_names='^(windows|windowsx|win[a-z0-9_]*|windef|[a-z0-9]+api|shellapi|shlobj|shlwapi'
windows_names+='|shobjidl|knownfolders|commctrl|commdlg|objbase|ole2|oleauto|unknwn|wtypes'
windows_names+='|guiddef|tchar|mmsystem|dbghelp|psapi|tlhelp32|imm|sddl|aclapi|userenv|lmcons'
windows_names+='|versionhelpers|ntdef|ntstatus|dwmapi|uxtheme|wtsapi32|process|io|direct|conio)\.h$'
posix_folders='^(sys|arpa|netinet|linux)$'
posix_names='^(unistd|pthread|fcntl|dlfcn|pwd|grp|dirent|poll|termios|spawn|syslog|libgen|glob'
posix_names+='|semaphore|sched|errno)\.h$'
# #include <x>, #include "x", __has_include(<x>) and __has_include("x")
include_line='(include|__has_include)[[:space:]]*\(?[[:space:]]*([<"])([^>"]+)[>"]'
platform_macros='_WIN32|_WIN64|WIN32|_MSC_VER|__MINGW32__|__MINGW64__|__linux__|__unix__'
platform_macros+='|__APPLE__|Q_OS_[A-Z0-9_]+'

failures=0
report() { # file line what
    echo "$1:$2: $3" >&2
    failures=$((failures + 1))
}

# The kind of a system header: std, qt, x11, windows, posix, or nothing when unknown.
system_kind() {
    local name=$1 base=${1##*/} first=${1%%/*}
    if [[ $name != */* && $std_names == *" $name "* ]]; then
        echo std
    elif [[ $first == Qt* || ($name != */* && $name =~ ^Q[A-Z]) ]]; then
        echo qt
    elif [[ $first =~ $x11_folders ]]; then
        echo x11
    elif [[ $name != */* && $name =~ $wayland_names ]]; then
        echo wayland
    elif [[ ${first,,} == win32 || ${base,,} =~ $windows_names ]]; then
        echo windows
    elif [[ $first =~ $posix_folders || $name =~ $posix_names ]]; then
        echo posix
    fi
}

# The project folder (relative to src/) a header lies in, from its real path.
project_folder() {
    local rel=${1#"$src/"}
    dirname "$rel"
}

# Whether `folder` is one of the allowed project folders (or lies under one).
allowed_folder() { # folder, allowed...
    local folder=$1 allowed
    shift
    for allowed in "$@"; do
        [[ $folder == "$allowed" || $folder == "$allowed"/* ]] && return 0
    done
    return 1
}

check_file() { # file, allowed project folders, allowed system kinds
    local file=$1 folders=$2 kinds=" $3 " dir line text delim name kind target shown folder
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
            folder=$(project_folder "$target")
            # shellcheck disable=SC2086
            allowed_folder "$folder" $folders ||
                report "$file" "$line" "includes $shown from src/$folder, which this layer may not use"
            continue
        fi
        # Project folders by name, also when not found (a file yet to come, another include path).
        if [[ $name =~ ^(\.\./|\./)*(core|present|platform|toolkit|ui|app)/ ]]; then
            folder=$(dirname "$(sed -E 's#^(\.\./|\./)*##' <<<"$name")")
            # shellcheck disable=SC2086
            allowed_folder "$folder" $folders ||
                report "$file" "$line" "includes $shown from src/$folder, which this layer may not use"
            continue
        fi
        kind=$(system_kind "$name")
        if [ -z "$kind" ]; then
            report "$file" "$line" "includes $shown, a header of no known kind (add it to the lists here)"
        elif [[ $kinds != *" $kind "* ]]; then
            report "$file" "$line" "includes $shown, a $kind header, which this layer may not use"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*(include|if|elif)' "$file" || true)

    while IFS=: read -r line text; do
        report "$file" "$line" "tests a platform macro: ${text#"${text%%[![:space:]]*}"}"
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b($platform_macros)\b" \
        "$file" || true)
}

declare -A allowed_folders allowed_kinds
while read -r layer folders_and_kinds; do
    [ -n "$layer" ] || continue
    read -r -a words <<<"$folders_and_kinds"
    folders= kinds=
    for word in "${words[@]}"; do
        case $word in
            std | qt | x11 | windows | posix | wayland) kinds+="$word " ;;
            *) folders+="$word " ;;
        esac
    done
    allowed_folders[$layer]=$folders
    allowed_kinds[$layer]=$kinds
done <<<"$layers"

checked=("$@")
((${#checked[@]})) || mapfile -t checked < <(awk 'NF {print $1}' <<<"$layers")

count=0
for layer in "${checked[@]}"; do
    layer=${layer%/}
    [ -n "${allowed_folders[$layer]+set}" ] || { echo "$0: $layer is not a layer listed here" >&2; exit 2; }
    [ -d "$layer" ] || { echo "$0: no folder $layer" >&2; exit 2; }
    while IFS= read -r -d '' file; do
        check_file "$file" "${allowed_folders[$layer]}" "${allowed_kinds[$layer]}"
        count=$((count + 1))
    done < <(find "$layer" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) \
        -print0 | sort -z)
done

if ((failures)); then
    echo "Layer check: $failures include(s) or platform switch(es) outside what the layers may use" >&2
    exit 1
fi
echo "Layer check: ${checked[*]} ($count files) include only what each layer may use"
