#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test and
# benchmark. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  g++ clang cmake ninja-build pkg-config
  # the forms layer and its fonts (DejaVu Sans Condensed is in -extra)
  libfltk1.3-dev fonts-dejavu-core fonts-dejavu-extra
  # libvtr's window backend, what the X server lends a GL driver (asked
  # through xcb), and its mode guard's XRandR
  libsdl2-dev libx11-dev libxcb1-dev libxcb-dri2-0-dev libxrandr-dev
  # the Wayland connection's descriptor and state (the copy SDL uses)
  libwayland-dev
  # the X server's own present, the benchmarks' reference (MIT-SHM)
  libxext-dev
  # Debian packages (CPack, dpkg-shlibdeps) and the checks of them and of the docs
  dpkg-dev file lintian desktop-file-utils man-db
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  # the peak memory of a process tree (bench/program_memory.sh)
  time
  # a private X server, a window manager and the tools that drive them
  xvfb xauth xdotool imagemagick x11-utils openbox wmctrl procps
  # a display with real modes for the full-screen tests (scripts/with-xorg.sh)
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # a private Wayland compositor with Xwayland, for the Wayland tests, and
  # libdecor's plugin, which Debian installs with SDL (windows' decorations)
  weston xwayland libdecor-0-plugin-1-cairo
  # the Windows build: the mingw-w64 cross compilers (POSIX thread model),
  # wine to run its tests (and the faces of a Windows desktop, fonts-wine),
  # and zip for its download
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 fonts-wine zip unzip
)

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

# Another install running (unattended upgrades, a second shell) holds apt's
# locks: wait up to five minutes for them instead of failing at once.
apt=(apt-get -q -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" "${apt[@]}" update
"${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${packages[@]}"
