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

# How long the prefix's wine server stays after its last program ends.
# Debian's wineserver ends at once (-p0), and a program that connects while
# it ends is dropped: "recvmsg: Connection reset by peer", status 1, in a
# few milliseconds. Programs started one after another (a test's steps,
# tests run in parallel) each found a server on its way out. With a few
# seconds' grace the next program keeps the server, and the programs of a
# run share one server and its start-up.
persist=3
log=$prefix.server.log

fail() {
  tail -n 40 "$log" >&2
  echo "wine-run: $*" >&2
  exit 1
}

# Makes the prefix: creating it takes a few seconds.
create_prefix() {
  # Its chatter (wine32 is not installed, and needs not be) goes to the log.
  wineboot -i >>"$log" 2>&1 || fail "could not create the wine prefix $prefix"
  # The faces a Windows desktop has and the program's forms use: Debian's
  # wine does not load its own fonts (fonts-wine), so the prefix gets MS
  # Sans Serif, Tahoma and Marlett (the window buttons) from there, and
  # Courier New, which wine lacks, is shown as DejaVu Sans Mono.
  for font in sserife.fon tahoma.ttf tahomabd.ttf marlett.ttf; do
    if [ -f "/usr/share/wine/fonts/$font" ]; then
      ln -sf "/usr/share/wine/fonts/$font" "$prefix/drive_c/windows/Fonts/$font"
    fi
  done
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' \
    /d 'DejaVu Sans Mono' /f >>"$log" 2>&1 ||
    fail "could not set up the fonts of the wine prefix $prefix"
  touch "$prefix/.ready"
}

# Starts the prefix's wine server unless one runs (status 2: another holds
# its lock); says whether it started one.
start_server() {
  local status=0
  wineserver -p$persist >>"$log" 2>&1 || status=$?
  case $status in
    0) return 0 ;;
    2) return 1 ;;
    *) fail "could not start the wine server of $prefix (status $status)" ;;
  esac
}

# One program at a time makes the prefix or starts its server; the others
# wait for it. Nothing started here keeps the lock: the server and the
# programs of its session outlive this script. A new server's session
# (wineboot and the system programs it starts) is started by a program of
# its own, so that they write to the log, not to the output of whichever
# program came first and is then taken to run as long as they do.
mkdir -p "$prefix"
exec 9>"$prefix.lock"
flock 9
{
  started=no
  start_server && started=yes
  if [ ! -e "$prefix/.ready" ]; then
    create_prefix
  elif [ $started = yes ]; then
    wine cmd /c exit 0 >>"$log" 2>&1 || fail "could not start a session in the wine prefix $prefix"
  fi
} 9>&-
exec 9>&-

exec wine "$@"
