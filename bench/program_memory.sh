#!/usr/bin/env bash
# The program's resident memory and threads before Start, during a run of
# "Ball madness" on the default console (320x200, paced), and during a run
# on the 1920x1080 mode with "fade" ticked (the fade's worker threads); the
# peak of the program itself and of the processes it starts (the present
# path's probe); and the CPU the program uses while it waits between runs
# after a fade. On an X display of 1920x1080 with a window manager:
#
#     WITH_DISPLAY_SCREEN=1920x1080x24 scripts/with-display.sh bench/program_memory.sh build/VTRSetupTest
#
# Peaks: the program's own is its VmHWM; its children's come from the
# kernel's account of the process tree when the program ends (GNU time's
# maximum resident size: the largest peak of the program and of any child it
# waited for, exact), and from the children's VmHWM sampled while they live
# (a lower bound: a child may grow after the last look).
set -euo pipefail
program=$1

dimensions=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
if [ "$dimensions" != 1920x1080 ]; then
  echo "program_memory: the screen is $dimensions; the 1080p run needs a 1920x1080 screen" \
    "(WITH_DISPLAY_SCREEN=1920x1080x24)" >&2
  exit 2
fi

work=$(mktemp -d)
tree_peak_file=$work/tree_peak
/usr/bin/time -f %M -o "$tree_peak_file" "$program" >/dev/null 2>&1 &
timer=$!
cleanup() {
  if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "${sampler:-}" ]; then kill "$sampler" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do
  pid=$(pgrep -P $timer) && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "program_memory: the program did not start" >&2; exit 1; }

# The children's peaks as last seen, one line per child, while they live.
sample_children() {
  while kill -0 "$pid" 2>/dev/null; do
    for child in $(pgrep -P "$pid"); do
      peak=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$child/status" 2>/dev/null) || continue
      [ -n "$peak" ] && echo "$child $peak" >>"$work/children"
    done
    sleep 0.005
  done
}
sample_children &
sampler=$!

field() { awk -v name="$1:" '$1 == name { print $2 }' "/proc/$pid/status"; }
mb() { echo $(($1 / 1024)); }
# Clock ticks of CPU (user and system) the program's main thread, and all
# its other threads together (the fade's workers), have used.
main_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/task/$pid/stat"; }
other_ticks() {
  local task total=0
  for task in /proc/"$pid"/task/*; do
    [ "${task##*/}" = "$pid" ] && continue
    total=$((total + $(awk '{ print $14 + $15 }' "$task/stat" 2>/dev/null || echo 0)))
  done
  echo $total
}
window() {
  local title=$1 id
  for id in $(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && { echo "$id"; return 0; }
  done
  return 1
}
wait_for() {
  for _ in $(seq 100); do window "$1" >/dev/null && return 0; sleep 0.1; done
  echo "program_memory: no window '$1'" >&2
  exit 1
}
wait_gone() {
  for _ in $(seq 100); do window "$1" >/dev/null || return 0; sleep 0.1; done
  echo "program_memory: the window '$1' stays" >&2
  exit 1
}
click() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
# A key in the console ends the run; the key is let go at once, or the X
# server repeats it into the next window.
end_run() {
  local console
  console=$(window "Corvane example")
  xdotool windowactivate --sync "$console" 2>/dev/null || true
  xdotool key q
  xdotool keyup q 2>/dev/null || true
  wait_for FormVTRSetup
}
sample() { echo "$(mb "$(field VmRSS)") MB resident, $(field Threads) threads"; }

wait_for FormVTRSetup
sleep 1
before=$(sample)

# Start (at its place on the setup window's bottom panel) with no mode
# chosen: the default console. The setup window gets a new X id each time
# it is shown: it is looked up again for every click.
click "$(window FormVTRSetup)" 45 533
wait_for "Corvane example"
sleep 3
default_run=$(sample)
end_run

# The first mode of the list (the screen's, 1920x1080), then "fade" in the
# animation window.
click "$(window FormVTRSetup)" 60 113
click "$(window FormVTRSetup)" 45 533
wait_for "Corvane example"
wait_for "Corvane Vistrel Tester"
# Once the console has settled over it, the window is raised for the click.
sleep 1.5
click "$(window "Corvane Vistrel Tester")" 18 63
sleep 3
fade_run=$(sample)
end_run

# Between runs, after a fade, the program only waits: its threads sleep.
sleep 1
main_from=$(main_ticks) others_from=$(other_ticks)
sleep 3
idle_main=$(($(main_ticks) - main_from)) idle_others=$(($(other_ticks) - others_from))
own_peak=$(field VmHWM)

click "$(window FormVTRSetup)" 125 533
wait "$timer" || true
pid=
wait "$sampler" 2>/dev/null || true
tree_peak=$(tail -n 1 "$tree_peak_file")
sampled=0 children_seen=0
if [ -s "$work/children" ]; then
  sampled=$(sort -k2 -n "$work/children" | tail -n 1 | cut -d' ' -f2)
  children_seen=$(cut -d' ' -f1 "$work/children" | sort -u | wc -l)
fi

echo "before Start:              $before"
echo "320x200 run (default):     $default_run"
echo "1920x1080 run, fade on:    $fade_run"
echo "idle between runs, 3 s:    main thread $idle_main, other threads $idle_others clock ticks of CPU" \
  "($(getconf CLK_TCK) a second)"
echo "peak, the program itself:  $(mb "$own_peak") MB"
if [ "$tree_peak" -gt "$own_peak" ]; then
  echo "peak, its children:        $(mb "$tree_peak") MB (the largest child, from the kernel at exit)"
else
  echo "peak, its children:        at most the program's (the kernel's peak of the tree is $(mb "$tree_peak") MB)"
fi
echo "children seen alive:       $children_seen, largest VmHWM seen $(mb "$sampled") MB"
