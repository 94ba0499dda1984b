#!/usr/bin/env bash
# Runs a command inside a private Wayland compositor (weston, nested in a
# private Xvfb), then stops both. Usage:
#   scripts/with-wayland.sh [--scale=N] [--xwayland] COMMAND [ARGS...]
#
# --scale=N (1 to 4) gives the output N device pixels per logical pixel
# (HiDPI at 2);
# --xwayland lets X clients in too, through Xwayland, as a desktop session
# does. The command gets:
#   WAYLAND_DISPLAY, XDG_RUNTIME_DIR  the compositor (a private 0700 folder)
#   DISPLAY                           Xwayland's display, or unset
#   VTR_OUTER_DISPLAY                 the Xvfb that holds weston's window:
#                                     keys typed there with xdotool reach
#                                     the focused Wayland window
#   VTR_WAYLAND_SCALE                 N
# weston runs with --debug so that weston-screenshooter can read the output.
set -euo pipefail
# shellcheck source=display-lib.sh
source "$(dirname "$0")/display-lib.sh"

scale=1
xwayland=
while [ $# -gt 0 ]; do
  case $1 in
    --scale=*) scale=${1#--scale=} ;;
    --xwayland) xwayland=--xwayland ;;
    *) break ;;
  esac
  shift
done
if [ $# -eq 0 ] || ! [[ $scale =~ ^[1-4]$ ]]; then
  echo "usage: with-wayland.sh [--scale=1..4] [--xwayland] COMMAND..." >&2
  exit 2
fi

runtime=$(mktemp -d)  # mktemp makes it 0700
chmod 0700 "$runtime"
fd_file="$runtime/xvfb-display"
log="$runtime/weston.log"
weston_pid=

cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  display_stop
  rm -rf "$runtime"
}
trap cleanup EXIT

fail() {
  echo "with-wayland: $*" >&2
  [ -f "$log" ] && sed 's/^/  weston: /' "$log" >&2
  exit 1
}

# The output is 1024x768 logical pixels at every scale, so that tests see
# the same desktop at 1 and 2 (weston sizes it in logical pixels); the
# outer screen holds weston's window, in device pixels.
width=1024 height=768
x_server_start "$fd_file" Xvfb -screen 0 $((width * scale))x$((height * scale))x24 -nolisten tcp -noreset
x_server_wait "$fd_file" 300 || fail "Xvfb did not start"
outer=$DISPLAY

socket="wayland-vtr-$$"
env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET DISPLAY="$outer" XDG_RUNTIME_DIR="$runtime" \
  weston --backend=x11-backend.so --use-pixman --debug --idle-time=0 \
  --width=$width --height=$height --scale="$scale" \
  --socket="$socket" --log="$log" $xwayland >/dev/null 2>&1 &
weston_pid=$!

# weston is ready once its shell has started (the socket comes earlier).
for _ in $(seq 200); do
  grep -q 'launching.*weston-desktop-shell' "$log" 2>/dev/null && [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
  sleep 0.1
done
[ -S "$runtime/$socket" ] || fail "weston did not start"

export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" VTR_OUTER_DISPLAY="$outer" \
  VTR_WAYLAND_SCALE="$scale"
unset DISPLAY
if [ -n "$xwayland" ]; then
  # weston starts Xwayland on the first X client and logs its display.
  for _ in $(seq 100); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | tail -n1)
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || fail "weston did not start Xwayland"
  export DISPLAY="$display"
fi

"$@"
