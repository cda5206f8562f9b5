#!/usr/bin/env bash
# Builds the Debian package from scratch into dist/veltranepro_<version>-1_<arch>.deb: a release
# build installed under /usr, with Debian's hardening flags, packed by CPack and checked by lintian.
# The build is build-pkg/ (VP_PACKAGE_BUILD_DIR overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VP_PACKAGE_BUILD_DIR:-build-pkg}

# What the package's build needs besides the program's: the manual page, the library dependencies
# (dpkg-shlibdeps, dpkg-buildflags) and the check.
packages=(help2man dpkg-dev lintian)
bash scripts/install-deps.sh
bash scripts/install-deps.sh "${packages[@]}"

# All of Debian's hardening, immediate binding too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DVP_BUILD_BENCHMARKS=OFF -DVP_WARNINGS_AS_ERRORS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j2
(cd "$build" && cpack -G DEB)

mkdir -p dist
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(ls "$build"/veltranepro_"$version"-1_*.deb)
mv -f "$deb" dist/
deb=dist/$(basename "$deb")

# Errors fail the package; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "$deb"
