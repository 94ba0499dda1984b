#!/usr/bin/env bash
# The program when its X display misbehaves, each case on a private X server
# (Xvfb + openbox) of its own, since the cases kill parts of it:
#
#   the window manager is killed and the setup window clicked: the program
#   keeps running (an X protocol error is said once and ignored), and Exit
#   still ends it with status 0;
#   another client destroys the console's window during a run: the toolkit
#   reports it once (its box, then the program's), the run ends and the
#   setup window comes back;
#   the X server is killed: the program ends with status 1 and one clear
#   message, not through any cleanup on the dead connection;
#   the program is killed while the toolkit's error box is up: no window of
#   it, and no box, stays on the screen.
#
# Usage: x_server_faults.sh PROGRAM
set -euo pipefail

program=$1
work=$(mktemp -d)
pid=

name=x_server_faults
# The cases kill the program or wait for it to end, and start X servers
# with no program running; the clicks must work with no window manager.
watch_program=no
click_activates=no
# shellcheck source=program.sh
source "$(dirname "$0")/program.sh"
# shellcheck source=../../scripts/display-lib.sh
source "$(dirname "$0")/../../scripts/display-lib.sh"

# As program.sh's, with what the program said on its stderr.
fail() {
  echo "$name: $*" >&2
  [ -s "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr" >&2
  exit 1
}

stop_display() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  display_stop 9
  pid=
}
trap 'stop_display; rm -rf "$work"' EXIT

start_display() {
  x_server_start "$work/display" Xvfb -screen 0 1280x1024x24 -nolisten tcp -noreset
  x_server_wait "$work/display" $((wait_seconds * 10)) || fail "no X server after $wait_seconds s"
  # Emptied, so that the next case waits for its own server's number.
  : >"$work/display"
  wm_start $((wait_seconds * 10)) || fail "no window manager after $wait_seconds s"
}

# Starts the program with its stderr in $work/stderr; waits for its setup
# window, whose id it leaves in $setup.
start_logged_program() {
  "$program" 2>"$work/stderr" &
  pid=$!
  setup=
  find_setup() { setup=$(window FormVTRSetup visible); }
  wait_for "setup window" find_setup
  # Clicks reach it once the window manager has framed it.
  framed() { xprop -id "$setup" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
  wait_for "framed setup window" framed
}

# Waits (at most 20 s) for the program to end; leaves its status in $status.
wait_for_exit() {
  ended() { [ ! -e /proc/$pid ] || grep -q '^[0-9]* (.*) Z' /proc/$pid/stat; }
  wait_for "end of the program" ended
  status=0
  wait $pid || status=$?
  pid=
}

# --- The window manager goes away, then the user clicks the setup window.
start_display
VTR_DISPLAY=memory start_logged_program
kill -9 $wm_pid
wait $wm_pid 2>/dev/null || true
wm_pid=
click "$setup" 135 68  # the "Console Options" tab
click "$setup" 50 68   # back to the "Console mode" tab
kill -0 $pid 2>/dev/null || fail "the program ended when its window was clicked without a window manager"
click "$setup" "${exit_button[@]}"
wait_for_exit
[ "$status" = 0 ] || fail "Exit without a window manager gave status $status"
if grep -q 'X error' "$work/stderr"; then
  # Each kind of error once.
  [ "$(grep -c 'X error' "$work/stderr")" = "$(grep 'X error' "$work/stderr" | sort -u | wc -l)" ] ||
    fail "an X error was said more than once"
fi
stop_display

# --- Another client destroys the animation window during a run: the
# program's requests on it fail. The run goes on; a key in the console ends
# it, and Exit ends the program.
start_display
unset VTR_DISPLAY
start_logged_program
click "$setup" "${start_button[@]}"
animation=
find_animation() { animation=$(window "Corvane Vistrel Tester" visible); }
wait_for "animation window" find_animation
console=
find_console() { console=$(window "Corvane example" visible); }
wait_for "console window" find_console
xdotool windowclose "$animation"
resource=$(printf '0x%x' "$animation")
wait_for "X error on the destroyed window" grep -q "X error .*resource $resource), ignored" "$work/stderr"
xdotool windowactivate --sync "$console" key space
wait_for "setup window back" find_setup
click "$setup" "${exit_button[@]}"
wait_for_exit
[ "$status" = 0 ] || fail "Exit after the animation window was destroyed gave status $status"
stop_display

# --- Another client destroys the console's window during a run: one error,
# taken as a close request, ends the run.
start_display
unset VTR_DISPLAY
start_logged_program
click "$setup" "${start_button[@]}"
wait_for "animation window" find_animation
wait_for "console window" find_console
xdotool windowclose "$console"
dismiss_box "vtr error"
dismiss_box VTRSetupTest
wait_for "setup window back" find_setup
animation_gone() { ! window "Corvane Vistrel Tester" visible >/dev/null; }
wait_for "the run to end" animation_gone
[ "$(grep -c '^vtr error: ' "$work/stderr")" = 1 ] || fail "not one toolkit error for the destroyed console"
grep -q "^vtr error: .*: its window was destroyed by another program" "$work/stderr" ||
  fail "the toolkit's error does not say the console's window was destroyed"
click "$setup" "${exit_button[@]}"
wait_for_exit
[ "$status" = 0 ] || fail "Exit after the console's window was destroyed gave status $status"
stop_display

# --- The X server dies under the program (the sdl2 console holds its own
# connection too).
start_display
unset VTR_DISPLAY
start_logged_program
kill -9 $x_server_pid
x_server_pid=
wait_for_exit
[ "$status" = 1 ] || fail "a dead X server gave status $status, not 1"
[ "$(grep -c 'lost the connection to the X server' "$work/stderr")" = 1 ] ||
  fail "not one message about the lost X server"
if grep -Ev 'lost the connection to the X server' "$work/stderr" | grep -q .; then
  fail "more than the one message after the X server died"
fi
stop_display

# --- The program is killed while the toolkit's error box is up: an emptied
# "default width" edit is refused at Start, and the toolkit reports it in
# its box.
start_display
unset VTR_DISPLAY
start_logged_program
click "$setup" 135 68   # the "Console Options" tab
click "$setup" 27 151   # tick "default width"
click "$setup" 212 130  # its edit
xdotool key ctrl+a BackSpace
click "$setup" "${start_button[@]}"
# 0 when a window of one of these titles is on the screen, 1 when none is,
# 2 when the tree could not be read (a window went away while it was read).
on_screen() {
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null) || return 2
  grep -qE "\"($1)\"" <<<"$tree"
}
wait_for "toolkit error box" on_screen "vtr error"
kill -9 $pid
wait $pid 2>/dev/null || true
pid=
screen_clean() {
  local seen=0
  on_screen "vtr error|FormVTRSetup" || seen=$?
  [ $seen = 1 ]
}
wait_for "clean screen after the program was killed" screen_clean
stop_display

echo "x_server_faults: passed"
