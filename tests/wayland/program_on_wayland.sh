#!/usr/bin/env bash
# The whole program in a Wayland session (scripts/with-wayland.sh
# --xwayland): the setup window and the animation window are X windows
# through Xwayland, the console is a native Wayland window.
#
#   start; Start: the console shows coloured balls on the compositor's
#   output and has the keyboard focus; a key: the console closes and the
#   setup window comes back; Exit: the program ends with status 0.
#
# Usage: program_on_wayland.sh PROGRAM SHOTS_DIR
# The compositor screenshots it judges are left in SHOTS_DIR, to look at.
set -euo pipefail

program=$1
shots=$2
mkdir -p "$shots"
rm -f "$shots"/*.png
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] || {
  echo "program_on_wayland: needs scripts/with-wayland.sh --xwayland" >&2
  exit 1
}

name=program_on_wayland
# The clicks go to the setup window directly, with no activation request
# to weston's window manager.
click_activates=no
# shellcheck source=../e2e/program.sh
source "$(dirname "$0")/../e2e/program.sh"

export VTR_LOG="$shots/vtr.log"
# weston's x11 backend takes its keys from its window on the outer X
# server. That window gets the outer focus now, before any Wayland window
# is up: moving it later, with the console focused, can lose weston's own
# focus (weston 10 drops a FocusIn whose KeymapNotify comes in a later
# read), and the key would reach no window.
DISPLAY=$VTR_OUTER_DISPLAY xdotool search --sync --class 'Weston Compositor' windowfocus --sync
start_program

# Saves the compositor's output as SHOTS_DIR/NAME.png.
shoot() {
  local folder
  folder=$(mktemp -d -p "$XDG_RUNTIME_DIR")
  (cd "$folder" && weston-screenshooter >/dev/null)
  mv "$folder"/*.png "$shots/$1.png"
  rmdir "$folder"
}

# Where strongly coloured pixels are in a shot (WxH+X+Y): the balls, as the
# desktop and the forms are grey, with a little blue.
coloured_area() {
  convert "$1" -colorspace HSL -channel G -separate +channel -threshold 50% -format '%@' info:
}
colours_in() { convert "$1" -crop "$2" +repage -unique-colors -format '%w' info:; }

# The balls of the console, seen on the output: hundreds of colours in an
# area the console's size, 320x200 logical pixels, in device pixels (a ball
# may not sit on every edge).
balls_shown() {
  shoot run
  area=$(coloured_area "$shots/run.png")
  local w h s=$VTR_WAYLAND_SCALE
  IFS=x+ read -r w h _ <<<"$area"
  [ "$w" -le $((320 * s)) ] && [ "$w" -ge $((300 * s)) ] &&
    [ "$h" -le $((200 * s)) ] && [ "$h" -ge $((180 * s)) ] &&
    [ "$(colours_in "$shots/run.png" "$area")" -gt 200 ]
}

wait_for "setup window" shown FormVTRSetup
sleep 0.5
shoot setup
click "$(window FormVTRSetup visible)" "${start_button[@]}"
wait_for "animation window" shown "Corvane Vistrel Tester"
wait_for "setup window to hide" gone FormVTRSetup
area=
wait_for "balls on the output" balls_shown
grep -q '^note: video on wayland' "$VTR_LOG" || fail "the console is not on Wayland: $(grep note: "$VTR_LOG")"

# A key ends the run: typed where the compositor sends keys, with no
# click or window switch first, it reaches the console, which took the
# keyboard focus back from the animation window (weston 10 has no
# activation protocol: the console's window is mapped again for it).
run_ended() { shown FormVTRSetup; }
# Where the console is once it has settled (it keeps the focus for a
# second from its first frame).
sleep 1.5
wait_for "balls on the output" balls_shown
DISPLAY=$VTR_OUTER_DISPLAY xdotool key q
wait_for "setup window" run_ended
coloured_in() {
  convert "$1" -crop "$2" +repage -colorspace HSL -channel G -separate +channel -threshold 50% \
    -format '%[fx:round(mean*w*h)]' info:
}
no_balls() { shoot after; [ "$(coloured_in "$shots/after.png" "$area")" -lt 20 ]; }
wait_for "console to close" no_balls

exit_program
