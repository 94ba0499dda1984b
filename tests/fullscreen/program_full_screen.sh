#!/usr/bin/env bash
# The whole program with a full screen in a mode of its own, on a display
# with real modes (scripts/with-xorg.sh: desktop 1920x1080) and a window
# manager:
#
#   a mode selected (800x600, its row found through the toolkit's log) and
#   "fullscreen output" ticked, Start: the display takes the mode. The
#   animation window's close box ends the run:
#   the setup window comes back, the full screen steps aside (the desktop
#   mode back within 3 s, the setup window the top window shown) and the
#   idle program uses no CPU. Start again: the full screen is back in its
#   mode, on top; a key ends the run, desktop mode back. Once more, and
#   after the full screen stepped aside the user switches back to it: it is
#   back in its mode; its close box now closes it, desktop mode back. Exit
#   ends the program.
#
# Usage: program_full_screen.sh PROGRAM
# Drives the Windows program under wine (tests/e2e/under_wine.sh) as well.
set -euo pipefail

program=$1
work=$(mktemp -d)
export VTR_LOG=$work/vtr.log
name=program_full_screen
# shellcheck source=../e2e/program.sh
source "$(dirname "$0")/../e2e/program.sh"

screen_mode() { xrandr | awk '/\*/ { print $1; exit }'; }
in_mode() { [ "$(screen_mode)" = "$1" ]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# The topmost shown window of the window manager's stacking order (a
# minimised one stays in the order).
top_shown() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^.*# //; s/,//g' | tr ' ' '\n' | tac); do
    if viewable "$w"; then
      echo $((w))
      return
    fi
  done
}
on_top() { [ "$(top_shown)" = "$1" ]; }

start_full_screen() {
  start_run
  wait_for "the full screen in 800x600" in_mode 800x600
  wait_for "the full screen on top" on_top "$console"
}

# Ends the run with the animation window's close box; the full screen
# steps aside for the setup window.
close_animation_window() {
  wmctrl -i -c "$main"
  wait_for "setup window" shown FormVTRSetup
  local shown_at
  shown_at=$(date +%s%N)
  wait_seconds=3 wait_for "the desktop mode back" in_mode 1920x1080
  echo "$name: the desktop mode was back $((($(date +%s%N) - shown_at) / 1000000)) ms after the setup window"
  setup=$(window FormVTRSetup)
  wait_for "the setup window on top" on_top "$setup"
  viewable "$console" && fail "the full screen is still shown over the setup window"
  return 0
}

start_program
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
wait_for "setup window" shown FormVTRSetup
select_mode 800x600
setup=$(window FormVTRSetup)
click "$setup" 135 68  # the page "Console Options"
click "$setup" 27 138  # the box of "fullscreen output"

start_full_screen
close_animation_window
sleep 1
ticks=$(cpu_ticks)
sleep 3
ticks=$(($(cpu_ticks) - ticks))
echo "$name: $ticks clock ticks in 3 s after the full screen stepped aside"
[ "$ticks" -le 5 ] || fail "$ticks clock ticks in 3 s of waiting"

start_full_screen
xdotool key q
xdotool keyup q
wait_for "the key to end the run" gone "Corvane example"
wait_for "the desktop mode back after the key" in_mode 1920x1080

start_full_screen
close_animation_window
wmctrl -i -a "$console"
wait_for "the full screen back in its mode" in_mode 800x600
wait_for "the full screen back on top" on_top "$console"
wmctrl -i -c "$console"
wait_for "its close box to close the full screen" gone "Corvane example"
wait_for "the desktop mode back after the close box" in_mode 1920x1080
wait_for "setup window" shown FormVTRSetup

exit_program
rm -rf "$work"
