#!/usr/bin/env bash
# Runs a command inside a private X server (Xvfb, 1280x1024, 24 bits) with
# the openbox window manager, then stops both. Usage:
#   scripts/with-display.sh COMMAND [ARGS...]
# WITH_DISPLAY_SCREEN=WxHxD gives another screen (the benchmarks need a
# wide one; the tests expect the default).
set -euo pipefail

fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${WITH_DISPLAY_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$fd_file" \
  >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=

cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$fd_file"
}
trap cleanup EXIT

for _ in $(seq 100); do
  [ -s "$fd_file" ] && break
  sleep 0.1
done
[ -s "$fd_file" ] || { echo "with-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fd_file")"

openbox >/dev/null 2>&1 &
wm_pid=$!
# The window manager is ready once it has claimed the screen.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

"$@"
