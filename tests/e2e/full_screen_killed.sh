#!/usr/bin/env bash
# The program with a full screen in a mode of its own, on a display with
# real modes (scripts/with-xorg.sh: desktop 1920x1080) and a window
# manager, its toolkit's log on:
#
#   the mode list's 800x600 chosen with the keyboard and "fullscreen
#   output" ticked, Start: the display takes the mode; a key ends the run
#   and the desktop mode is back. Start again, then kill -9 of the program:
#   the mode guard gives the desktop mode back and ends. The program started
#   anew lists the same modes and does it all once more, and Exit ends it
#   with status 0.
#
# Usage: full_screen_killed.sh PROGRAM
# Drives the Windows program under wine (under_wine.sh) as well.
set -euo pipefail

program=$1
work=$(mktemp -d)
export VTR_LOG=$work/vtr.log
name=full_screen_killed
# shellcheck source=program.sh
source "$(dirname "$0")/program.sh"
needs_display

screen_mode() { xrandr | awk '/\*/ { print $1; exit }'; }
in_mode() { [ "$(screen_mode)" = "$1" ]; }
# The program's mode guards: its children of that name, or under wine,
# where the guard is no child, the processes of the guard beside it (by
# its name for wine: Z: is the root folder).
guards_of_program() {
  local folder
  folder=$(dirname "$(tr '\0' '\n' </proc/$pid/cmdline | head -n1)")
  pgrep -P $pid -f vtr-mode-guard || true
  ps -eo pid=,args= | GUARD="Z:${folder//\//\\}\\vtr-mode-guard.exe " awk 'index($0, ENVIRON["GUARD"]) { print $1 }'
}
ended() {
  local p
  for p in "$@"; do kill -0 "$p" 2>/dev/null && return 1; done
  return 0
}

# Starts the program and chooses the first 800x600 mode of its list and a
# full screen; leaves the list the program showed in `modes`.
start_for_full_screen() {
  : >"$VTR_LOG"
  start_program
  wait_for "setup window" shown FormVTRSetup
  modes=$(listed_modes)
  select_mode 800x600
  setup=$(window FormVTRSetup)
  click "$setup" 135 68  # the page "Console Options"
  click "$setup" 27 138  # the box of "fullscreen output"
}

start_full_screen() {
  start_run
  wait_for "the full screen in 800x600" in_mode 800x600
}

end_by_key() {
  xdotool windowactivate --sync "$console" 2>/dev/null || true
  xdotool key q
  xdotool keyup q
  wait_for "the key to end the run" gone "Corvane example"
  wait_for "the desktop mode back after the key" in_mode 1920x1080
  wait_for "setup window" shown FormVTRSetup
}

trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
in_mode 1920x1080 || fail "the display is in $(screen_mode), not 1920x1080"

start_for_full_screen
first_modes=$modes
start_full_screen
end_by_key
start_full_screen
guards=$(guards_of_program)
[ -n "$guards" ] || fail "the full screen has no mode guard"
kill -9 $pid
wait $pid 2>/dev/null || true
watch_program=no wait_for "the desktop mode back after kill -9" in_mode 1920x1080
# shellcheck disable=SC2086
watch_program=no wait_for "the mode guard to end" ended $guards
echo "$name: the desktop mode came back after a key and after kill -9"

start_for_full_screen
[ "$modes" = "$first_modes" ] || fail "after kill -9 the program lists other modes: $(tr '\n' ' ' <<<"$modes")"
start_full_screen
end_by_key
exit_program
rm -rf "$work"
