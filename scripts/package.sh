#!/usr/bin/env bash
# Builds both packages from scratch into dist/: the Debian package (scripts/package-debian.sh) and
# the Windows program's portable zip (scripts/package-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package-debian.sh
bash scripts/package-windows.sh
echo "Packages:"
ls -l dist/
