#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, or the Debian packages named as arguments.
# Quiet when all is there; otherwise it installs as root, through sudo when not run as root. The
# other scripts call it plainly and leave that choice to it.
set -euo pipefail

packages=("$@")
((${#packages[@]})) || packages=(
    cmake g++ make pkg-config python3 clang-format
    qt6-base-dev libgl-dev
    libx11-dev libxcb1-dev libxcb-xkb-dev libxcb-shape0-dev libxcb-xfixes0-dev libxcb-xinput-dev libxcb-record0-dev libxcb-randr0-dev libxcb-screensaver0-dev libxkbcommon-dev libxkbcommon-x11-dev
    # the Wayland backend: input devices, the client library and its protocol generator
    libinput-dev libudev-dev libwayland-dev libwayland-bin qt6-wayland
    libgtest-dev libgmock-dev libbenchmark-dev
    # clang's libFuzzer, for the fuzz targets (scripts/fuzz.sh)
    clang libclang-rt-14-dev
    xvfb xauth openbox xdotool x11-utils x11-xkb-utils x11-xserver-utils imagemagick
    # XTEST from Python (ctypes) for the press latency benchmark
    libxtst6
    libxres1  # the X-Resource extension from Python (ctypes): the soak benchmark counts X resources
    # XInput 2's pointer warp from Python (ctypes) in the end-to-end tests
    libxi6
    fonts-dejavu-core
    # a session bus with the accessibility bus, to read the program's dialogs in the end-to-end tests
    dbus-daemon dbus-session-bus-common at-spi2-core libglib2.0-bin
    # a tray host for the tray icon, and a launcher that starts the installed menu entry
    trayer dex
    # a compositing manager, to see the overlay's opacity blend in the end-to-end tests
    picom
    # more window managers and a fullscreen window, to see the overlay stay in front of it
    xfwm4 fluxbox xterm wmctrl
    # a headless Wayland compositor with a layer shell, and its screenshots, for the Wayland tests
    sway grim
    # a screen locker on that compositor, for the session lock test
    swaylock
    # KDE's compositor, headless, for the overlay at the output's scale (its screenshots over D-Bus)
    kwin-wayland
    # GNOME's compositor, headless, with XWayland, for the program's windows there
    mutter xwayland
    # a disk slow to flush (fsync held back) under the settings file's crash test
    strace
    # the standard checks of the installed menu entry and software centre metadata
    appstream desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
