#!/usr/bin/env bash
# Cross-builds the core, the Win32 backends and VeltranePro.exe for 64-bit Windows with mingw-w64
# and runs their tests under Wine through CTest, the program's own on a private Xvfb. Extra
# arguments go to ctest, e.g. ./scripts/test-windows.sh -R Registry
# The build and its Wine prefix live in build-win/ (VP_WIN_BUILD_DIR overrides).
# With CI set (as .ci/run is run), compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${VP_WIN_BUILD_DIR:-build-win}
mkdir -p "$build"
build=$(cd "$build" && pwd)

packages=(cmake make googletest g++-mingw-w64-x86-64-posix wine wine64
          # the program's end-to-end tests: Wine's X11 driver on a private Xvfb, a tray host,
          # input through XTEST, screenshots
          python3 xvfb xauth openbox xdotool x11-utils imagemagick trayer)
bash scripts/install-deps.sh "${packages[@]}"

# The prefix must be ready before the build: test discovery runs the test programs.
source scripts/windows-cross.sh
start_cross_build_wine "$root" "$build"

# GoogleTest for the target, from the sources Debian ships; built once per build folder.
gtest=$build/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "Building GoogleTest for Windows"
    cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
    cmake --build "$build/googletest-build" -j2 >/dev/null
    cmake --install "$build/googletest-build" >/dev/null
fi

# What this machine adds to the preset: where GoogleTest and Wine are.
cmake --preset mingw -B "$build" \
    -DGTest_DIR="$gtest/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run"
cmake --build "$build" -j2
bash scripts/check-labels.sh "$build"

ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 "$@"
