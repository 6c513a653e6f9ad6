#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Sorbenta
# Desktop need. Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ clang-16 libclang-rt-16-dev pkg-config
  # libraries
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev nlohmann-json3-dev
  libbrotli-dev libre2-dev libssl-dev zlib1g-dev libpng-dev libsqlite3-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libgdk-pixbuf-2.0-dev libayatana-appindicator3-dev libxtst-dev
  glib-networking gsettings-desktop-schemas libglib2.0-bin
  # Windows resources of the executable
  binutils-mingw-w64-x86-64
  # desktop tests: X server, session bus, name spaces, TLS, screenshots
  xvfb xauth dbus dbus-x11 util-linux iproute2 openssl ca-certificates
  imagemagick fonts-dejavu-core python3 python3-gi python3-dbus
  # desktop tests: window queries (xwininfo, xprop), a window manager
  x11-utils openbox
  # desktop tests: pointer and keys (popup menus)
  xdotool
  # the Debian package: dependencies from the libraries, its checks
  dpkg-dev lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
