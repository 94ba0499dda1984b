#!/usr/bin/env bash
# The whole program as a user drives it, on the X display in $DISPLAY (a
# window manager running) with real windows (the sdl2 console):
#
#   start; Start: the console "Corvane example" shows coloured balls, which
#   move; tick "fade": they leave trails (many more pixels lit), and its
#   first and last rows turn black; a key in the console: the
#   console closes and the setup window comes back; Start again; the
#   animation window's close box: the setup window comes back and the console
#   stays open on its last frame; Exit: the program ends with status 0.
#
# Usage: ball_madness.sh PROGRAM SHOTS_DIR
# The screenshots it judges are left in SHOTS_DIR, to look at. The same test
# drives the Windows program under wine (under_wine.sh).
set -euo pipefail

program=$1
shots=$2
mkdir -p "$shots"
rm -f "$shots"/*.png

name=ball_madness
# shellcheck source=program.sh
source "$(dirname "$0")/program.sh"
needs_display

# The box of "fade" on the animation window's page, in its client
# coordinates.
fade_box=(18 63)

start_program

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
# The balls move: a later frame differs in many pixels.
sleep 0.3
import -window "$console" "$shots/console-moved.png"
moved=$(compare -metric AE "$shots/console.png" "$shots/console-moved.png" null: 2>&1 || true)
[ "$moved" -gt 300 ] 2>/dev/null || fail "the balls do not move: $moved pixels changed in 0.3 s"

# "fade": the first and the last row go black, the balls leave fading trails.
click "$main" "${fade_box[@]}"
sleep 0.5
shoot "$console" console-fade
expect_balls "$shots/console-fade.png"
plain=$(lit "$shots/console.png") faded=$(lit "$shots/console-fade.png")
[ "$faded" -gt $((plain * 3)) ] || fail "no trails with fade: $faded pixels lit, $plain without"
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
# The console moves where neither form will cover it, so that its shots
# show it alone.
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

exit_program
