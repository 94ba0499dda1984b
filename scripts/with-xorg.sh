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
# shellcheck source=display-lib.sh
source "$root/scripts/display-lib.sh"

work=$(mktemp -d)
mkdir "$work/configdir"
cleanup() {
  display_stop
  rm -rf "$work"
}
trap cleanup EXIT

x_server_start "$work/display" Xorg -noreset -nolisten tcp -config "$root/tests/fullscreen/xorg-dummy.conf" \
  -configdir "$work/configdir" -logfile "$work/Xorg.log"
if ! x_server_wait "$work/display" 300; then
  echo "with-xorg: Xorg did not start; its log:" >&2
  cat "$work/Xorg.log" >&2 || true
  exit 1
fi
xrandr -s 1920x1080 >/dev/null
wm_start || true  # the command runs even if openbox is late

"$@"
