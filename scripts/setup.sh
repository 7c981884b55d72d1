#!/usr/bin/env bash
# Installs what the build needs when it is missing: apt-get when running as root,
# otherwise it names the packages and stops.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd g++ || need+=(g++)
have_pkg libgtest-dev || need+=(libgtest-dev)
have_pkg libgmock-dev || need+=(libgmock-dev)
have_cmd clang++ || need+=(clang)
# GDI: FreeType, fontconfig and libpng (each optional at build time), the pinned fonts.
for pkg in libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core; do
  have_pkg "$pkg" || need+=("$pkg")
done
# The database tests read and write tables with other programs' libraries, and the
# table benchmark compares with SQLite.
have_pkg python3-dbf || need+=(python3-dbf)
have_pkg python3-dbfread || need+=(python3-dbfread)
have_pkg libdbd-xbase-perl || need+=(libdbd-xbase-perl)
have_pkg libsqlite3-dev || need+=(libsqlite3-dev)
have_cmd sqlite3 || need+=(sqlite3)
# The window system's X11 display (optional at build time) and the GUI test tools.
have_pkg libx11-dev || need+=(libx11-dev)
have_pkg libxext-dev || need+=(libxext-dev)
have_cmd Xvfb || need+=(xvfb)
have_cmd xdotool || need+=(xdotool)
have_cmd xclip || need+=(xclip)
have_cmd import || need+=(imagemagick)
have_cmd tmux || need+=(tmux)  # the terminal checks run programs in tmux panes

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "Missing packages: ${need[*]}" >&2
    echo "Install them with: sudo apt-get install ${need[*]}" >&2
    exit 1
  fi
fi
