#!/usr/bin/env bash
# Runs a Windows program of a cross build under Wine: wine-run.sh PROGRAM [ARGS...]
# Meant as CMAKE_CROSSCOMPILING_EMULATOR, so test discovery and CTest both come through here.
#
# Each build tree gets its own prefix, "wine-prefix" beside its CMakeCache.txt (VP_WINEPREFIX
# overrides), made on first use with the null display driver, which needs no X server and gives
# the English key names.
#
# WORKAROUND(Wine): Wine starts a wineserver and background services (services.exe,
# explorer.exe, ...) with the first program of a session, and they inherit that program's standard
# streams. Under CTest those are pipes that then never close and the test never ends. So the
# server is started here, once, with every stream on /dev/null, and the services with it.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2; }

if [ -z "${VP_WINEPREFIX:-}" ]; then
    dir=$(cd "$(dirname "$1")" && pwd)
    while [ ! -f "$dir/CMakeCache.txt" ]; do
        [ "$dir" != / ] || { echo "$0: $1 is in no build tree; set VP_WINEPREFIX" >&2; exit 2; }
        dir=$(dirname "$dir")
    done
    VP_WINEPREFIX=$dir/wine-prefix
fi

export WINEPREFIX=$VP_WINEPREFIX
# Quiet, but for the loader's own failures (see the end).
export WINEDEBUG=-all,err+virtual
export WINEDLLOVERRIDES="mscoree,mshtml="   # no prompts to install Mono or Gecko
# How many seconds an idle server stays; "forever" keeps it until `wineserver -k`.
persistence=${VP_WINESERVER_PERSIST:-120}
[ "$persistence" != forever ] || persistence=

mkdir -p "$WINEPREFIX"
# The lock's descriptor is closed for everything started under it: the server and the services
# would otherwise hold the lock for as long as they run.
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i 9>&-
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f 9>&-
        # Let the server that made the prefix end, so that the one started below is ours.
        wineserver -w 9>&-
    fi
    # Exit status 2: a server is already running for this prefix.
    if wineserver -p"$persistence" 9>&-; then
        wine cmd /c exit 9>&-
    fi
) 9>"$WINEPREFIX.lock" </dev/null >/dev/null 2>&1 ||
    { echo "$0: cannot start Wine in $WINEPREFIX" >&2; exit 1; }

# WORKAROUND(Wine): now and then (a few starts in a thousand, seen only under CTest) Wine's loader
# cannot map the shared user data page and exits with status 1 before the program runs ("failed to
# map the shared user data: c0000018"). The program never ran, so it is started again. Its
# standard error goes through a file to tell, and is passed on when it ends.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
for attempt in 1 2 3; do
    status=0
    wine "$@" 2>"$errors" || status=$?
    [ "$status" -ne 0 ] && grep -q "failed to map the shared user data" "$errors" || break
    echo "$0: Wine could not start $1 (attempt $attempt), starting it again" >&2
done
cat "$errors" >&2
exit "$status"
