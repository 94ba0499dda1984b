#!/usr/bin/env bash
# Runs a command inside a private X server (Xvfb, 1280x1024, 24 bits) with
# the openbox window manager, then stops both. Usage:
#   scripts/with-display.sh COMMAND [ARGS...]
# WITH_DISPLAY_SCREEN=WxHxD gives another screen (the benchmarks need a
# wide one; the tests expect the default).
set -euo pipefail
# shellcheck source=display-lib.sh
source "$(dirname "$0")/display-lib.sh"

fd_file=$(mktemp)
cleanup() {
  display_stop
  rm -f "$fd_file"
}
trap cleanup EXIT

x_server_start "$fd_file" Xvfb -screen 0 "${WITH_DISPLAY_SCREEN:-1280x1024x24}" -nolisten tcp -noreset
x_server_wait "$fd_file" 300 || { echo "with-display: Xvfb did not start" >&2; exit 1; }
wm_start || true  # the command runs even if openbox is late

"$@"
