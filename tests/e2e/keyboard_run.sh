#!/usr/bin/env bash
# The whole program driven with the keyboard only, on the X display in
# $DISPLAY (a window manager running) with real windows (the sdl2 console):
#
#   Tab to the mode list, Down to a mode; Shift+Tab to the page tabs, Right
#   to "Console Options", Tab to the option list, Down to "default width",
#   Space ticks it (and enables its edit); Tab to the edit, Tab round to
#   Start, Enter: the console opens in that mode. Space held down in the
#   console ends the run; held on past it, into the setup window that comes
#   back, it starts no second run. The setup window has kept its state and
#   its focus on Start: Enter starts the same run again, Enter held in the
#   console ends it, and again starts nothing more. Tab to Exit, Space: the
#   program ends with status 0.
#
# Usage: keyboard_run.sh PROGRAM SHOTS_DIR
# The screenshots of the setup window are left in SHOTS_DIR, to look at.
set -euo pipefail

program=$1
shots=$2
mkdir -p "$shots"
rm -f "$shots"/*.png

name=keyboard_run
# shellcheck source=program.sh
source "$(dirname "$0")/program.sh"
needs_display

# The line of the mode list that the arrows pick, and the option ticked.
mode_line=3
option='default width'

log=$(mktemp)
export VTR_LOG=$log
start_program
trap 'kill $pid 2>/dev/null || true; rm -f "$log"' EXIT

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
keys() { xdotool key --delay 60 "$@"; }
shoot() { sleep 0.4; import -window "$1" "$shots/$2.png"; }
calls() { grep -c "^$1(" "$log" || true; }
# The times the mode on that line was asked for: once for the list, then
# once at each Start that opens it.
mode_asked() { grep -c "^ConsoleMode(0x[0-9a-f]*, $mode_line) = " "$log" || true; }

# The setup window, found again each time it is shown, with the keyboard.
setup_window() {
  wait_for "setup window" shown FormVTRSetup
  setup=$(window FormVTRSetup)
  wait_for "the setup window to have the keyboard" focused "$setup"
}

# A key held down in the console ends the run; held on into the setup
# window that comes back, and then let go, it starts nothing.
end_run_holding() {
  local key=$1
  wait_for "the console to have the keyboard" focused "$(window "Corvane example")"
  xdotool keydown "$key"
  wait_for "the held key to end the run" gone "Corvane example"
  setup_window
  sleep 1.5  # past the repeat delay: the key repeats into the setup window
  xdotool keyup "$key"
  sleep 1
  gone "Corvane example" || fail "$key held into the setup window started another run"
  [ "$(calls ConsoleOpenMode)" = "$runs" ] || fail "$(calls ConsoleOpenMode) runs after $runs"
}

setup_window
shoot "$setup" 1-start

# The mode list: Start, Exit, the tabs, the list; the first Down selects the
# first line.
keys Tab Tab Tab
keys $(printf 'Down %.0s' $(seq 0 $mode_line))
shoot "$setup" 2-mode

# The options page and its list; Space ticks the selected option, which is
# sent at once.
keys shift+Tab Right Tab
keys Down Down Down Down space
wait_for "\"$option\" to be sent" grep -q "^ConsoleOption(.*\"$option 320\")" "$log"
shoot "$setup" 3-option
[ "$(grep -c '^ConsoleOption(' "$log")" = 1 ] || fail "moving in the option list sent an option"

# The edit the tick enabled, then Start; Enter starts the run in that mode.
keys Tab Tab
runs=1
keys Return
wait_for "console" shown "Corvane example"
wait_for "animation window" shown "Corvane Vistrel Tester"
[ "$(mode_asked)" = 2 ] || fail "Start did not open line $mode_line of the mode list"
[ "$(calls ConsoleOpenMode)" = 1 ] || fail "Start did not open the console with a mode"
end_run_holding space
shoot "$setup" 4-after-run

# The same Start again, from where the focus was: every ticked option again,
# the same mode.
sent_before=$(grep -c "^ConsoleOption(.*\"$option 320\")" "$log")
runs=2
keys Return
wait_for "console" shown "Corvane example"
[ "$(grep -c "^ConsoleOption(.*\"$option 320\")" "$log")" -gt "$sent_before" ] ||
  fail "the second Start did not send \"$option\" again"
[ "$(mode_asked)" = 3 ] || fail "the second Start did not open the same mode"
end_run_holding Return

# Exit by the keyboard.
keys Tab
sleep 0.3
xdotool key space
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "the program is still running after Space on Exit"
trap 'rm -f "$log"' EXIT
status=0
wait $pid || status=$?
[ $status = 0 ] || fail "the program ended with status $status"
echo "$name: passed"
