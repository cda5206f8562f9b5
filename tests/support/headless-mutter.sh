#!/usr/bin/env bash
# A private headless mutter (GNOME's compositor) for tests: `start DIR` runs one as an ordinary
# user on a session bus of its own, with one 1280x1024 virtual monitor and XWayland, and prints
# the lines WAYLAND_DISPLAY=..., DISPLAY=..., XAUTHORITY=..., DBUS_SESSION_BUS_ADDRESS=...,
# MUTTER_PID=... and MUTTER_USER=...; `stop DIR` ends it. mutter's log is DIR/mutter.log.
set -euo pipefail
action=${1:?start or stop}
dir=${2:?folder}
user=${VP_MUTTER_USER:-vp-wayland-test}

case $action in
start)
    [ "$(id -u)" -eq 0 ] || { echo "headless-mutter.sh: must run as root, to run mutter as $user" >&2; exit 1; }
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id "$user" >/dev/null
    mkdir -p "$dir"
    chmod 755 "$dir"
    rm -rf "$dir/run"
    install -d -o "$user" -m 700 "$dir/run"
    # The child mutter starts once XWayland is up tells the session's environment and waits.
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$(getent passwd "$user" | cut -d: -f6)" \
        XDG_RUNTIME_DIR="$dir/run" \
        dbus-run-session -- mutter --wayland --headless --virtual-monitor 1280x1024 \
        --wayland-display wayland-mutter -- \
        sh -c 'echo $$ >"$1/run/child.pid" && env >"$1/run/env.new" &&
            mv "$1/run/env.new" "$1/run/env" && exec sleep infinity' \
        sh "$dir" >"$dir/mutter.log" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/mutter.pid"
    for _ in $(seq 300); do
        if [ -f "$dir/run/env" ]; then
            grep -E '^(DISPLAY|XAUTHORITY|DBUS_SESSION_BUS_ADDRESS)=' "$dir/run/env"
            echo "WAYLAND_DISPLAY=$dir/run/wayland-mutter"
            echo "MUTTER_PID=$pid"
            echo "MUTTER_USER=$user"
            exit 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "headless-mutter.sh: mutter did not start; its log:" >&2
    cat "$dir/mutter.log" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
    ;;
stop)
    if [ -f "$dir/mutter.pid" ]; then
        pid=$(cat "$dir/mutter.pid")
        # runuser's child is dbus-run-session, whose children are the bus and mutter.
        for child in $(pgrep -P "$pid" || true); do
            pkill -TERM -P "$child" 2>/dev/null || true
            kill -TERM "$child" 2>/dev/null || true
        done
        kill -TERM "$pid" 2>/dev/null || true
        rm -f "$dir/mutter.pid"
    fi
    # mutter's child outlives it.
    if [ -f "$dir/run/child.pid" ]; then
        kill -TERM "$(cat "$dir/run/child.pid")" 2>/dev/null || true
        rm -f "$dir/run/child.pid"
    fi
    ;;
*)
    echo "headless-mutter.sh: start or stop" >&2
    exit 2
    ;;
esac
