#!/usr/bin/env bash
# Builds the portable Windows zip from a clean tree: dist/VeltranePro-<version>-win64.zip with
# VeltranePro.exe, README.txt and img\ at its root. Cross-built with mingw-w64 in Release, without
# tests; the pictures and the icon are drawn at build time by a Windows program run under Wine.
# The build and its Wine prefix live in build-pkg-win/ (VP_WIN_PACKAGE_BUILD_DIR overrides).
# tests/packages/try_zip.py tries the zip as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${VP_WIN_PACKAGE_BUILD_DIR:-build-pkg-win}
mkdir -p "$build"
build=$(cd "$build" && pwd)

packages=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64)
bash scripts/install-deps.sh "${packages[@]}"

source scripts/windows-cross.sh
start_cross_build_wine "$root" "$build"

# The sources were tested with warnings as errors; a release build's own warnings stop no package.
cmake --preset mingw -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVP_WARNINGS_AS_ERRORS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run"
cmake --build "$build" -j2

# The name CPack gives the zip, from the project's version as the build configured it.
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$name" ] || { echo "$0: no package name in $build/CPackConfig.cmake" >&2; exit 1; }
rm -f "$build/$name.zip"
(cd "$build" && cpack -G ZIP)
mkdir -p dist
mv -f "$build/$name.zip" "dist/$name.zip"
echo "$root/dist/$name.zip"
