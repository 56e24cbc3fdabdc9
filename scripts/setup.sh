#!/usr/bin/env bash
# Installs every Debian 12 package the program and its tests need, then configures and builds.
# Safe to run again: apt-get skips what is there, the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

# Complete for a machine with nothing but the base system: the test run's package check
# (scripts/check-packages.py) fails when a file the build or the tests use comes from elsewhere.
# libegl-dev and libglu1-mesa-dev are found by CMake's OpenGL search through Qt when present, and
# listed so that every machine configures alike; desktop-file-utils and appstream are the
# validators of the desktop entry and the metainfo, run by the tests, and lintian checks the .deb;
# fontconfig's fc-match tells which file each report font is, ca-certificates makes the bundle of
# certificates libcurl opens. (No comments inside the
# list: a reader that takes it line by line must see every package.)
PACKAGES=(
  cmake g++ make pkg-config git
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n libqt6sql6-ibase
  libegl-dev libglu1-mesa-dev
  firebird3.0-server-core firebird3.0-server libfbclient2 firebird3.0-utils firebird-dev
  libqpdf-dev qpdf libcurl4-openssl-dev libssl-dev openssl libxlsxwriter-dev libzip-dev
  qtkeychain-qt6-dev libsecret-1-0 xdg-utils dbus-daemon gnome-keyring libglib2.0-bin
  fonts-crosextra-carlito fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fontconfig ca-certificates
  python3-aiosmtpd poppler-utils xvfb imagemagick libreoffice-calc-nogui libxml2-utils
  desktop-file-utils appstream lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Packages to install (${missing[*]}) and no sudo on this machine: run the command as root once, for instance: su -c 'bash $0'" >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build build -j"$(nproc)"
