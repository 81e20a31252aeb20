#!/usr/bin/env bash
# Installs the Debian packages of the named groups, when any is missing.
# Usage: scripts/deps.sh GROUP...
#   build       build and run the calculator (with Qt's Russian texts for its own dialogs)
#   test        the tests: GoogleTest, Xvfb with openbox and metacity for real windows, a
#               headless Wayland compositor with XWayland and Qt's Wayland plugin, the tiling
#               window managers sway and i3, the
#               package and its checks (lintian, man), a D-Bus session with the accessibility bus and pyatspi,
#               pdftotext to read a printed tape
#   robustness  clang and its sanitizer and fuzzer runtime
#   bench       the benchmark library, GoogleTest (the engine benchmark replays the tests' sessions) and Xvfb
#   docs        the README's screenshots: Xvfb, xdotool, xprop, openbox and ImageMagick
set -euo pipefail
declare -A group=(
    [build]="cmake ninja-build g++ qt6-base-dev qt6-svg-dev qt6-translations-l10n libxcb1-dev
             fonts-liberation2"
    [test]="libgtest-dev libgmock-dev xvfb xauth dpkg-dev file desktop-file-utils appstream
            openbox metacity weston xwayland qt6-wayland sway i3-wm xdotool wmctrl x11-utils
            x11-xserver-utils
            lintian man-db dbus-daemon dbus-bin at-spi2-core python3-pyatspi poppler-utils"
    [robustness]="clang libclang-rt-dev"
    [bench]="libbenchmark-dev libgtest-dev xvfb xauth"
    [docs]="xvfb xauth xdotool x11-utils openbox imagemagick"
)
[ $# -gt 0 ] || { echo "usage: $0 build|test|robustness|bench|docs..." >&2; exit 2; }
missing=()
for name in "$@"; do
    [ -n "${group[$name]:-}" ] || { echo "$0: no group $name" >&2; exit 2; }
    for p in ${group[$name]}; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
