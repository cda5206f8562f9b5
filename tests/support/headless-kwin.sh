#!/usr/bin/env bash
# A private headless KWin for tests: `start DIR [SCALE]` runs one as an ordinary user on a session
# bus of its own, with one 1280x1024 virtual output at SCALE (1 unless given), and prints the lines
# WAYLAND_DISPLAY=..., DBUS_SESSION_BUS_ADDRESS=..., KWIN_PID=... and KWIN_USER=...; `stop DIR`
# ends it. Its ScreenShot2 D-Bus interface takes screenshots without asking.
set -euo pipefail
action=${1:?start or stop}
dir=${2:?folder}
scale=${3:-1}
user=${VP_KWIN_USER:-vp-wayland-test}

case $action in
start)
    [ "$(id -u)" -eq 0 ] || { echo "headless-kwin.sh: must run as root, to run KWin as $user" >&2; exit 1; }
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id "$user" >/dev/null
    mkdir -p "$dir"
    chmod 755 "$dir"
    rm -rf "$dir/run"
    install -d -o "$user" -m 700 "$dir/run"
    # WORKAROUND(Debian's kwin-wayland): the binary carries a file capability that a container
    # refuses to execute ("Operation not permitted"); a copy has none.
    cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
    chmod 755 "$dir/kwin_wayland"
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$(getent passwd "$user" | cut -d: -f6)" \
        XDG_RUNTIME_DIR="$dir/run" KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$1/run/bus.new" &&
            mv "$1/run/bus.new" "$1/run/bus" && shift && exec "$@"' sh "$dir" \
        "$dir/kwin_wayland" --virtual --width 1280 --height 1024 --scale "$scale" \
        --socket wayland-kwin >"$dir/kwin.log" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/kwin.pid"
    for _ in $(seq 300); do
        if [ -S "$dir/run/wayland-kwin" ] && [ -f "$dir/run/bus" ]; then
            bus=$(cat "$dir/run/bus")
            # Up once its scripting and screenshot interfaces answer on the bus.
            if runuser -u "$user" -- env -i DBUS_SESSION_BUS_ADDRESS="$bus" gdbus introspect \
                --session -d org.kde.KWin -o /org/kde/KWin/ScreenShot2 >/dev/null 2>&1; then
                echo "WAYLAND_DISPLAY=$dir/run/wayland-kwin"
                echo "DBUS_SESSION_BUS_ADDRESS=$bus"
                echo "KWIN_PID=$pid"
                echo "KWIN_USER=$user"
                exit 0
            fi
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "headless-kwin.sh: KWin did not start; its log:" >&2
    cat "$dir/kwin.log" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
    ;;
stop)
    if [ -f "$dir/kwin.pid" ]; then
        pid=$(cat "$dir/kwin.pid")
        # runuser's child is dbus-run-session, whose children are the bus and KWin.
        for child in $(pgrep -P "$pid" || true); do
            pkill -TERM -P "$child" 2>/dev/null || true
            kill -TERM "$child" 2>/dev/null || true
        done
        kill -TERM "$pid" 2>/dev/null || true
        rm -f "$dir/kwin.pid"
    fi
    ;;
*)
    echo "headless-kwin.sh: start or stop" >&2
    exit 2
    ;;
esac
