#!/usr/bin/env bash
# VTRSetupTest.exe started where vtr.dll is not beside it, as a user who
# copied the program alone would: a message box names the file it looked
# for, and once it is dismissed the program ends with status 1. A toolkit
# in its working directory is not loaded in its place. Runs under wine on
# the X display in $DISPLAY (skipped, 77, without one); the box's
# screenshot stays in SHOTS.
# Usage: missing_toolkit_box.sh VTRSetupTest.exe STAND_IN_VTR_DLL WINE_PREFIX SHOTS
set -euo pipefail
program=$1 stand_in=$2 prefix=$3 shots=$4
here=$(cd "$(dirname "$0")" && pwd)
name=missing_toolkit_box
fail() { echo "$name: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "$name: needs an X display"; exit 77; }

alone=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$alone"' EXIT
cp "$program" "$alone/"
mkdir -p "$shots"
# Started from a folder that has a vtr.dll (the binding's stand-in toolkit,
# with which the program would start and not show the box).
mkdir "$alone/cwd"
cp "$stand_in" "$alone/cwd/vtr.dll"

(cd "$alone/cwd" && exec "$here/../../scripts/wine-run.sh" "$prefix" "$alone/VTRSetupTest.exe") \
  >"$alone/stdout" 2>"$alone/stderr" &
pid=$!

box=
for _ in $(seq 300); do
  box=$(xdotool search --onlyvisible --name '^VTRSetupTest$' 2>/dev/null | head -n1) && [ -n "$box" ] && break
  kill -0 $pid 2>/dev/null || fail "the program ended without a box: $(cat "$alone/stderr")"
  sleep 0.1
done
[ -n "$box" ] || fail "no message box after 30 s"
sleep 0.5
import -window root "$shots/missing_toolkit_box.png"
expected='cannot load the pixel toolkit Z:'"${alone//\//\\}"'\vtr.dll'
grep -qF "$expected" "$alone/stderr" || fail "stderr does not name $expected: $(cat "$alone/stderr")"

# Enter presses the box's OK, as a user dismisses it.
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program is still running after its box was dismissed"
status=0
wait $pid || status=$?
[ $status = 1 ] || fail "the program ended with status $status, not 1"
echo "$name: the box names $expected; status 1 once dismissed"
