#!/usr/bin/env bash
# Installs every Debian package Cyclara needs to build, run, test and package,
# and only those that are missing. Runs as root, or through sudo otherwise.
# librsvg2-bin renders the icon at build time; desktop-file-utils, appstream,
# man-db and dpkg-dev (dpkg-shlibdeps for the package's Depends) check the
# installation and build the .deb; x11-utils has xprop for the window tests.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev qt6-webengine-dev qt6-webengine-dev-tools
  libgl-dev libxkbcommon-dev libx11-dev libxext-dev libxdamage-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-dev clang-format
  liblz4-dev zlib1g-dev libical-dev libfontconfig-dev
  fonts-liberation xvfb x11-apps x11-utils xauth imagemagick xdotool poppler-utils
  librsvg2-bin desktop-file-utils appstream man-db dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
