#!/usr/bin/env bash
# The whole program as a user drives it, on the X display in $DISPLAY (a
# window manager running) with real windows (the sdl2 console):
#
#   start; Start: the console "Corvane example" shows coloured balls; tick
#   "fade": its first and last rows turn black; a key in the console: the
#   console closes and the setup window comes back; Start again; the
#   animation window's close box: the setup window comes back and the console
#   stays open on its last frame; Exit: the program ends with status 0.
#
# Usage: ball_madness.sh PROGRAM SHOTS_DIR
# The screenshots it judges are left in SHOTS_DIR, to look at.
set -euo pipefail

program=$1
shots=$2
mkdir -p "$shots"
rm -f "$shots"/*.png

fail() {
  echo "ball_madness: $*" >&2
  exit 1
}

# The designed places of the controls, in client coordinates of their
# windows: Start and Exit on the setup window's bottom panel, the box of
# "fade" on the animation window's page.
start_button=(45 533)
exit_button=(125 533)
fade_box=(18 63)

unset VTR_DISPLAY
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

# Waits up to 10 s for `command` to succeed.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 100); do
    if "$@"; then return 0; fi
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what after 10 s"
}

# The program's window with this title; with "visible", only if it is
# shown. SDL's windows are found by the program's pid, not by name.
window() {
  local title=$1 only=${2:+--onlyvisible}
  local id
  for id in $(xdotool search --all $only --pid $pid 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
shown() { window "$1" visible >/dev/null; }
gone() { ! shown "$1"; }

click() {
  local id=$1 x=$2 y=$3
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool mousemove --window "$id" "$x" "$y" click 1
}

# Raises the window and saves what it shows.
shoot() {
  local id=$1 name=$2
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  sleep 0.3
  import -window "$id" "$shots/$name.png"
}

# Pixels that are not black, and distinct colours, in an image.
lit() { convert "$1" -colorspace gray -threshold 0 -format '%[fx:round(mean*w*h)]' info:; }
colours() { convert "$1" -unique-colors -format '%w' info:; }
# The mean brightness of one row (0 is all black).
row_mean() { convert "$1" -crop "x1+0+$2" +repage -colorspace gray -format '%[fx:mean]' info:; }

# Judges a screenshot of the console: balls of many colours.
expect_balls() {
  local shot=$1
  [ "$(lit "$shot")" -gt 300 ] || fail "$shot: hardly any lit pixels ($(lit "$shot"))"
  [ "$(colours "$shot")" -gt 100 ] || fail "$shot: only $(colours "$shot") colours"
}

wait_for "setup window" shown FormVTRSetup
setup=$(window FormVTRSetup)
sleep 0.5
shoot "$setup" setup

# Start: the animation window replaces the setup window, the console opens.
click "$setup" "${start_button[@]}"
wait_for "console" shown "Corvane example"
wait_for "animation window" shown "Corvane Vistrel Tester"
wait_for "setup window to hide" gone FormVTRSetup
console=$(window "Corvane example")
main=$(window "Corvane Vistrel Tester")
sleep 0.5
shoot "$console" console
expect_balls "$shots/console.png"
height=$(identify -format '%h' "$shots/console.png")

# "fade": the first and the last row go black, the balls leave fading trails.
click "$main" "${fade_box[@]}"
sleep 0.5
shoot "$console" console-fade
expect_balls "$shots/console-fade.png"
for row in 0 $((height - 1)); do
  mean=$(row_mean "$shots/console-fade.png" $row)
  [ "$mean" = 0 ] || fail "row $row of the faded console is not black (mean $mean)"
done

# A key in the console ends the run: the console closes, the setup window is back.
xdotool windowactivate --sync "$console" 2>/dev/null || true
xdotool key q
wait_for "console to close" gone "Corvane example"
wait_for "setup window" shown FormVTRSetup
wait_for "animation window to hide" gone "Corvane Vistrel Tester"

# Start again, then the animation window's close box: the setup window comes
# back and the console stays open, on its last frame. (A hidden window is
# a new X window when it is shown again.)
setup=$(window FormVTRSetup)
click "$setup" "${start_button[@]}"
wait_for "console" shown "Corvane example"
wait_for "animation window" shown "Corvane Vistrel Tester"
console=$(window "Corvane example")
main=$(window "Corvane Vistrel Tester")
# Nothing repaints the console once the run is over, and the X server keeps
# no copy of a covered window: it moves where neither form will cover it.
xdotool windowmove --sync "$console" 850 700
sleep 0.5
wmctrl -i -c "$main"
wait_for "animation window to hide" gone "Corvane Vistrel Tester"
wait_for "setup window" shown FormVTRSetup
sleep 0.5
shown "Corvane example" || fail "the console closed with the animation window"
import -window "$console" "$shots/console-after-close.png"
expect_balls "$shots/console-after-close.png"
sleep 0.5
import -window "$console" "$shots/console-later.png"
[ "$(compare -metric AE "$shots/console-after-close.png" "$shots/console-later.png" null: 2>&1)" = 0 ] ||
  fail "the console still changes after the run has ended"

# Exit ends the program, with status 0.
setup=$(window FormVTRSetup)
click "$setup" "${exit_button[@]}"
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "the program is still running after Exit"
trap - EXIT
status=0
wait $pid || status=$?
[ $status = 0 ] || fail "the program ended with status $status"
echo "ball_madness: passed"
