#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only when some are missing.
# Usage: scripts/deps.sh [build|test|virtual|bench|package]
set -euo pipefail

# What building needs is the package's Build-Depends (debian/control), less debhelper, which only
# the package build needs: a plain build and the package never disagree.
mapfile -t BUILD_PKGS < <(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
  on && /^[ \t]/ { print; next } { on = 0 }' "$(dirname "$0")/../debian/control" |
  tr ',' '\n' | sed 's/([^)]*)//g; s/[[:space:]]//g' | grep -v -e '^$' -e '^debhelper-compat$')
[[ ${#BUILD_PKGS[@]} -gt 0 ]] || { echo "deps.sh: no Build-Depends found in debian/control" >&2; exit 1; }
TEST_PKGS=(xvfb xdotool x11-apps x11-utils x11-xserver-utils dbus dbus-x11 dconf-service
  dconf-gsettings-backend gsettings-desktop-schemas libglib2.0-bin cinnamon-desktop-data
  mate-desktop-common xfconf libxfconf-0-3 trayer mingw-w64 imagemagick desktop-file-utils appstream
  openbox sway swaybg grim nodejs dunst webp libheif-examples libjxl-tools
  haskell-gtk-sni-tray-utils haskell-status-notifier-item-utils xserver-xorg-core xserver-xorg-video-dummy
  pcmanfm-qt xfdesktop4 gnome-flashback gnome-settings-daemon-common plasma-desktop procps man-db)
# What ./run.sh --virtual needs: a virtual display, a window manager, a tray host, a screenshot.
VIRTUAL_PKGS=(xvfb openbox trayer xdotool x11-apps x11-utils imagemagick)
# What bench/run-all.sh needs beside the build: the peers it is measured against and its probes.
BENCH_PKGS=(time libjpeg-turbo-progs libvips-tools xvfb trayer xdotool x11-utils bsdextrautils webp
  libheif-examples xwallpaper feh imagemagick)
# What scripts/package-deb.sh needs beside the build: the Debian package tools (build-essential,
# which every package build takes for granted) and lintian.
PACKAGE_PKGS=(build-essential debhelper dpkg-dev lintian)

want=("${BUILD_PKGS[@]}")
case "${1:-build}" in
  test) want+=("${TEST_PKGS[@]}") ;;
  virtual) want+=("${VIRTUAL_PKGS[@]}") ;;
  bench) want+=("${BENCH_PKGS[@]}") ;;
  package) want+=("${PACKAGE_PKGS[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  SUDO=(sudo)
fi
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
