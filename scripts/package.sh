#!/usr/bin/env bash
# Installs what is missing, builds Cyclara and makes its Debian package with
# CPack: BUILD_DIR/cyclara_<version>_<arch>.deb. Install it with
#   sudo apt install ./build/cyclara_<version>_<arch>.deb
# Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
bash scripts/install-deps.sh
bash scripts/build.sh "$dir"
(cd "$dir" && cpack -G DEB)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$dir/CMakeCache.txt")
echo "package: $dir/cyclara_${version}_$(dpkg --print-architecture).deb"
