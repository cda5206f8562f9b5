#!/usr/bin/env bash
# A private headless sway for tests: `start DIR` runs one as an ordinary user (sway refuses root)
# and prints the lines WAYLAND_DISPLAY=..., SWAYSOCK=..., SWAY_PID=... and SWAY_USER=...;
# `stop DIR` ends it. The compositor has no input devices and one 1280x1024 output; clients may
# run as root (the sockets are paths) or as SWAY_USER (`runuser -u "$SWAY_USER" -- ...`).
set -euo pipefail
action=${1:?start or stop}
dir=${2:?folder}
user=${VP_SWAY_USER:-vp-wayland-test}

case $action in
start)
    [ "$(id -u)" -eq 0 ] || { echo "headless-sway.sh: must run as root, to run sway as $user" >&2; exit 1; }
    # Two test programs may start at once on a fresh machine: the loser of the race finds the user.
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id "$user" >/dev/null
    mkdir -p "$dir"
    chmod 755 "$dir"
    # The user's own runtime folder, fresh each time, as a login session would give it.
    rm -rf "$dir/run"
    install -d -o "$user" -m 700 "$dir/run"
    cat >"$dir/sway.cfg" <<CFG
output HEADLESS-1 resolution ${VP_SWAY_SIZE:-1280x1024} position 0 0 background #000000 solid_color
seat seat0 hide_cursor 0
default_border none
default_floating_border none
focus_follows_mouse no
CFG
    chmod 644 "$dir/sway.cfg"
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$(getent passwd "$user" | cut -d: -f6)" \
        XDG_RUNTIME_DIR="$dir/run" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 sway -c "$dir/sway.cfg" >"$dir/sway.log" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/sway.pid"
    for _ in $(seq 100); do
        display=$(find "$dir/run" -maxdepth 1 -name 'wayland-*' -type s | head -n1)
        sock=$(find "$dir/run" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n1)
        if [ -n "$display" ] && [ -n "$sock" ] && SWAYSOCK=$sock swaymsg -t get_outputs >/dev/null 2>&1; then
            echo "WAYLAND_DISPLAY=$display"
            echo "SWAYSOCK=$sock"
            echo "SWAY_PID=$pid"
            echo "SWAY_USER=$user"
            exit 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "headless-sway.sh: sway did not start; its log:" >&2
    cat "$dir/sway.log" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
    ;;
stop)
    if [ -f "$dir/sway.pid" ]; then
        pid=$(cat "$dir/sway.pid")
        # runuser's child is sway itself.
        pkill -TERM -P "$pid" 2>/dev/null || true
        kill -TERM "$pid" 2>/dev/null || true
        rm -f "$dir/sway.pid"
    fi
    ;;
*)
    echo "headless-sway.sh: start or stop" >&2
    exit 2
    ;;
esac
