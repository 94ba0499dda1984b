#!/usr/bin/env bash
# The program's resident memory and threads before Start and during a run of
# "Ball madness" (the default 320x200 console), on the X display in
# $DISPLAY with a window manager:
#
#     scripts/with-display.sh bench/program_memory.sh build/VTRSetupTest
set -euo pipefail
program=$1

"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

field() { awk -v name="$1:" '$1 == name { print $2 }' "/proc/$pid/status"; }
setup_window() {
  local id
  for id in $(xdotool search --all --onlyvisible --pid $pid 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = FormVTRSetup ] && { echo "$id"; return 0; }
  done
  return 1
}

for _ in $(seq 100); do setup_window >/dev/null && break; sleep 0.1; done
setup=$(setup_window) || { echo "program_memory: no setup window" >&2; exit 1; }
sleep 1
before=$(field VmRSS)
# Start, at its place on the setup window's bottom panel.
xdotool windowactivate --sync "$setup" 2>/dev/null || true
xdotool mousemove --window "$setup" 45 533 click 1
sleep 3
during=$(field VmRSS)
echo "resident memory: $((before / 1024)) MB before Start, $((during / 1024)) MB during the run" \
  "(+$(((during - before) / 1024)) MB), peak $(($(field VmHWM) / 1024)) MB, $(field Threads) threads"
