# shellcheck shell=bash
# Sourced by the test scripts: start_private_display starts an Xvfb on a free display with openbox
# on it, exports DISPLAY, and ends both (and removes their logs) when the calling script exits.

start_private_display() {
    _display_work=$(mktemp -d)
    _xvfb_pid='' _wm_pid=''
    trap _stop_private_display EXIT

    # Xvfb picks a free display and writes its number to fd 3 once it accepts connections.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$_display_work/display" \
        >"$_display_work/xvfb.log" 2>&1 &
    _xvfb_pid=$!
    for _ in $(seq 300); do
        [ -s "$_display_work/display" ] && break
        kill -0 "$_xvfb_pid" 2>/dev/null || { cat "$_display_work/xvfb.log" >&2; exit 1; }
        sleep 0.1
    done
    DISPLAY=":$(tr -d '[:space:]' <"$_display_work/display")"
    export DISPLAY
    for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null || { echo "Xvfb on $DISPLAY does not answer" >&2; exit 1; }

    openbox --sm-disable >"$_display_work/openbox.log" 2>&1 &
    _wm_pid=$!
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
}

_stop_private_display() {
    [ -n "$_wm_pid" ] && kill "$_wm_pid" 2>/dev/null
    [ -n "$_xvfb_pid" ] && kill "$_xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$_display_work"
}
