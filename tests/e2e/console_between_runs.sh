#!/usr/bin/env bash
# The console as a user meets it around and between runs, in the whole
# program on the X display in $DISPLAY (a window manager running):
#
#   Start, then a key typed at once (no click on the console first): the
#   console has the keyboard focus, so the run ends. Start again and end the
#   run with the animation window's close box: the console stays open on its
#   last frame; a window dragged over it and away leaves it showing that
#   frame; it answers the window manager's ping, each of a series of pings
#   within 1 s even behind a flood of Expose events; its close box closes
#   it, and the program keeps running. Then with "fullscreen output"
#   ticked: Start opens the console again, right after Start the full
#   screen is the top window and a key typed at once ends the run. Exit
#   ends the program.
#
# Usage: console_between_runs.sh PROGRAM WM_PING SHOTS_DIR
set -euo pipefail

program=$1
ping=$2
shots=$3
mkdir -p "$shots"
rm -f "$shots"/*.png

name=console_between_runs
# shellcheck source=program.sh
source "$(dirname "$0")/program.sh"
needs_display

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
shows_last_frame() {
  import -window "$console" "$shots/console-uncovered.png" &&
    [ "$(compare -metric AE "$shots/console-last.png" "$shots/console-uncovered.png" null: 2>&1)" = 0 ]
}

start_program
wait_for "setup window" shown FormVTRSetup

# Keys reach the console right after Start.
start_run
wait_for "the console to have the keyboard focus" focused "$console"
xdotool key q
wait_for "the key to end the run" gone "Corvane example"
wait_for "setup window" shown FormVTRSetup

# Between runs: the console stays open, served by the program's loop.
start_run
xdotool windowmove --sync "$console" 850 600
sleep 0.5
wmctrl -i -c "$main"
wait_for "animation window to hide" gone "Corvane Vistrel Tester"
wait_for "setup window" shown FormVTRSetup
shown "Corvane example" || fail "the console closed with the animation window"
xdotool windowactivate --sync "$console" 2>/dev/null || true
sleep 0.3
import -window "$console" "$shots/console-last.png"
[ "$(convert "$shots/console-last.png" -colorspace gray -threshold 0 -format '%[fx:round(mean*w*h)]' info:)" -gt 300 ] ||
  fail "the console shows no balls after the run"

# A window dragged over the console and away again.
setup=$(window FormVTRSetup)
read -r console_x console_y < <(xdotool getwindowgeometry --shell "$console" |
  awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
xdotool windowactivate --sync "$setup" 2>/dev/null || true
xdotool windowmove --sync "$setup" $((console_x - 100)) $((console_y - 100))
sleep 0.3
import -window root "$shots/covered.png"
xdotool windowmove --sync "$setup" 0 0
wait_for "the uncovered console to show its last frame" shows_last_frame

# The window manager's ping is answered, also when it comes behind a flood
# of Expose events (windows dragged over the console), and the close box
# closes the console.
"$ping" "$console" || fail "the console does not answer the window manager between runs"
"$ping" "$console" 300 50 || fail "a ping behind Expose events waited for another event"
wmctrl -i -c "$console"
wait_for "the close box to close the console between runs" gone "Corvane example"
kill -0 $pid 2>/dev/null || fail "the program ended with the console's close box"

# The next Start opens the console again. In full screen too the keys
# reach the console at once, and it stays above the animation window.
on_top() { [ $(($(xprop -root _NET_CLIENT_LIST_STACKING | awk '{print $NF}'))) = "$1" ]; }
setup=$(window FormVTRSetup)
click "$setup" 135 68  # the page "Console Options"
click "$setup" 27 138  # the box of "fullscreen output"
start_run
wait_for "the full screen to have the keyboard focus" focused "$console"
wait_for "the full screen to be the top window" on_top "$console"
xdotool key q
wait_for "the key to end the full-screen run" gone "Corvane example"
wait_for "setup window" shown FormVTRSetup

exit_program
