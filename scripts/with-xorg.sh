#!/usr/bin/env bash
# Runs a command on a private X server with real display modes (Xorg with
# the dummy video driver, tests/fullscreen/xorg-dummy.conf) and the openbox
# window manager, then stops both. The desktop starts at 1920x1080.
# Xorg needs root: without it the script says so and exits with 77 (the
# tests' "skipped"). Usage:
#   scripts/with-xorg.sh COMMAND [ARGS...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "with-xorg: Xorg with the dummy driver needs root" >&2
  exit 77
fi
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
mkdir "$work/configdir"
Xorg -displayfd 3 -noreset -nolisten tcp -config "$root/tests/fullscreen/xorg-dummy.conf" \
  -configdir "$work/configdir" -logfile "$work/Xorg.log" 3>"$work/display" \
  >/dev/null 2>&1 &
xorg_pid=$!
wm_pid=

cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xorg_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 150); do
  [ -s "$work/display" ] && break
  kill -0 "$xorg_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -s "$work/display" ]; then
  echo "with-xorg: Xorg did not start; its log:" >&2
  cat "$work/Xorg.log" >&2 || true
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
xrandr -s 1920x1080 >/dev/null

openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

"$@"
