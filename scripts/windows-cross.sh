# Sourced by the scripts that cross-build for Windows (test-windows.sh, package-windows.sh).
# start_cross_build_wine ROOT BUILD sets `toolchain` (the mingw-w64 CMake toolchain) and `wine_run`
# (the emulator CMake runs the build's Windows programs with), and starts a Wine prefix in
# BUILD/wine-prefix whose server stays up through the build (the picture generator and test
# discovery run Windows programs) and is stopped when the script exits.
start_cross_build_wine() {
    local root=$1 build=$2
    toolchain=$root/cmake/mingw-w64-x86_64.cmake
    wine_run=$root/tests/platform/win32/wine-run.sh
    export VP_WINEPREFIX=$build/wine-prefix
    export VP_WINESERVER_PERSIST=forever
    trap 'WINEPREFIX=$VP_WINEPREFIX wineserver -k >/dev/null 2>&1 || true' EXIT
    echo "Starting Wine in $VP_WINEPREFIX"
    "$wine_run" cmd /c exit
}
