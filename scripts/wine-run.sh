#!/usr/bin/env bash
# Runs a Windows program under wine in a wine prefix of its own, which the
# first run creates. The Windows build runs its tests through this
# (CMAKE_CROSSCOMPILING_EMULATOR), so they never touch ~/.wine.
# Usage: scripts/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM.exe [ARGS...]" >&2; exit 2; }
prefix=$1
shift

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No wine-mono or wine-gecko to offer, and no menu entries or file
# associations written into the user's desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

# Creating a prefix takes a few seconds; programs started meanwhile (the
# tests run in parallel) wait for it under one lock instead of each
# starting a half-made prefix of its own.
ready=$prefix/.ready
if [ ! -e "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$ready" ]; then
    # Its chatter (wine32 is not installed, and needs not be) goes to a log.
    if ! wineboot -i >"$prefix.boot.log" 2>&1; then
      cat "$prefix.boot.log" >&2
      echo "wine-run: could not create the wine prefix $prefix" >&2
      exit 1
    fi
    # The faces a Windows desktop has and the program's forms use: Debian's
    # wine does not load its own fonts (fonts-wine), so the prefix gets MS
    # Sans Serif, Tahoma and Marlett (the window buttons) from there, and
    # Courier New, which wine lacks, is shown as DejaVu Sans Mono.
    for font in sserife.fon tahoma.ttf tahomabd.ttf marlett.ttf; do
      if [ -f "/usr/share/wine/fonts/$font" ]; then
        ln -sf "/usr/share/wine/fonts/$font" "$prefix/drive_c/windows/Fonts/$font"
      fi
    done
    if ! wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' \
      /d 'DejaVu Sans Mono' /f >>"$prefix.boot.log" 2>&1; then
      cat "$prefix.boot.log" >&2
      echo "wine-run: could not set up the fonts of the wine prefix $prefix" >&2
      exit 1
    fi
    touch "$ready"
  fi
  exec 9>&-
fi

exec wine "$@"
