#!/usr/bin/env bash
# Builds both packages (scripts/package.sh) and tries each as a user would: the .deb installed with
# apt-get, started and removed again; the zip unpacked into a fresh folder and a fresh Wine prefix
# and started there. Both run on private X servers. Exits with CTest's status.
# This installs and removes the package on this machine: run it as root (or with sudo) on a
# machine where you may.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "${VP_PACKAGE_BUILD_DIR:-build-pkg}/CMakeCache.txt")
deb=$(ls "$PWD"/dist/veltranepro_"$version"-1_*.deb)
zip=$PWD/dist/VeltranePro-$version-win64.zip
cmake -S tests/packages -B build-pkg-tests -DVP_DEB="$deb" -DVP_ZIP="$zip" >/dev/null
ctest --test-dir build-pkg-tests --output-on-failure
