#!/usr/bin/env bash
# The program idle between runs, with the toolkit's log on, on the X
# display in $DISPLAY (a window manager running): before the first run and
# after each way a run ends (a key in the console, the console's close box,
# the animation window's close box, a Start whose console cannot open),
# the waiting program uses no CPU (at most 5 clock ticks in 3 s, read from
# /proc) and its log does not grow. During a run, paced by "synchronized
# update" (the default), the frame loop sleeps between frames (its thread
# busy at most a third of the time). Exit ends the program.
#
# Usage: idle_between_runs.sh PROGRAM
# The same test drives the Windows program under wine (under_wine.sh),
# where the wine server counts as part of the program.
set -euo pipefail

program=$1
work=$(mktemp -d)
export VTR_LOG=$work/vtr.log

name=idle_between_runs
# shellcheck source=program.sh
source "$(dirname "$0")/program.sh"
needs_display

# Waits for the wakes a run's end leaves due (a console left alone is
# looked at 0.5 s after its last update), then measures 3 s of waiting.
expect_idle() {
  local after=$1
  sleep 1.5
  local ticks=$(cpu_ticks) bytes=$(stat -c %s "$VTR_LOG")
  sleep 3
  ticks=$(($(cpu_ticks) - ticks))
  bytes=$(($(stat -c %s "$VTR_LOG") - bytes))
  echo "$name: $after: $ticks clock ticks in 3 s, the log grew by $bytes bytes"
  [ "$ticks" -le 5 ] || fail "$ticks clock ticks in 3 s of waiting $after"
  [ "$bytes" = 0 ] || fail "the log grew by $bytes bytes in 3 s of waiting $after: $(tail -n 3 "$VTR_LOG")"
}

# The CPU time of the program's first thread, its frame loop, in clock ticks.
loop_ticks() { sed 's/^.*) //' /proc/$pid/task/$pid/stat | awk '{ print $12 + $13 }'; }

# Measures 3 s of a paced run: the frame loop sleeps between frames. (Under
# wine, Direct3D's own worker thread spins between frames: it is reported
# with the whole process, not judged.)
expect_paced() {
  local loop=$(loop_ticks) all=$(cpu_ticks)
  sleep 3
  loop=$(($(loop_ticks) - loop))
  all=$(($(cpu_ticks) - all))
  echo "$name: during a paced run: the frame loop $loop clock ticks in 3 s, the whole program $all"
  [ "$loop" -le 100 ] || fail "the frame loop used $loop clock ticks in 3 s of a paced run"
}

# A run of a few frames.
run_a_while() {
  start_run
  sleep 0.5
}

# The ways a run ends; each leaves the setup window shown.
nothing() { :; }
by_key() {
  run_a_while
  expect_paced
  xdotool windowactivate --sync "$console" 2>/dev/null || true
  xdotool key q
  # The key's press ends the run; its release must not reach the setup window.
  xdotool keyup q
  wait_for "the key to end the run" gone "Corvane example"
}
by_console_close_box() {
  run_a_while
  wmctrl -i -c "$console"
  wait_for "the close box to end the run" gone "Corvane example"
}
by_animation_close_box() {
  run_a_while
  wmctrl -i -c "$main"
  wait_for "animation window to hide" gone "Corvane Vistrel Tester"
}
# A full screen wider than the display's every mode.
by_failed_start() {
  local setup
  setup=$(window FormVTRSetup)
  click "$setup" 135 68   # the "Console Options" tab
  click "$setup" 27 138   # tick "fullscreen output"
  click "$setup" 27 151   # tick "default width"
  click "$setup" 212 130  # its edit
  xdotool key ctrl+a BackSpace type 4000
  click "$setup" "${start_button[@]}"
  dismiss_box "vtr error"
  dismiss_box VTRSetupTest
}

cases=(
  "before the first run:nothing"
  "after a key in the console ended the run:by_key"
  "after the console's close box ended the run:by_console_close_box"
  "after the animation window's close box ended the run:by_animation_close_box"
  "after a Start whose console could not open:by_failed_start"
)

start_program
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
wait_for "setup window" shown FormVTRSetup
for c in "${cases[@]}"; do
  "${c##*:}"
  wait_for "setup window" shown FormVTRSetup
  expect_idle "${c%:*}"
done
exit_program
rm -rf "$work"
