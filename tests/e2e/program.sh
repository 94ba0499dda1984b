# Sourced by the end-to-end tests: drives the program as a user does, on the
# X display in $DISPLAY. The test sets `program` (its path) and `name` (for
# messages) first, and may set:
#   wait_seconds=N      how long wait_for waits at most (60 s by default:
#                       each wait ends as soon as what it waits for holds,
#                       so only a stuck program reaches the limit, not a
#                       loaded machine)
#   watch_program=no    wait_for goes on when the program has ended, for a
#                       test that kills it or waits for it to end
#   click_activates=no  click sends the click only, without first asking the
#                       window manager to raise and focus the window

wait_seconds=${wait_seconds:-60}

fail() {
  echo "$name: $*" >&2
  describe_windows >&2
  describe_program >&2
  exit 1
}

# What the display shows of the program, for a failure's message: each of
# its windows with its name and whether it is shown, which window is
# active, and the window manager (a hung one maps no new window).
describe_windows() {
  [ -n "${pid:-}" ] && [ -n "${DISPLAY:-}" ] || return 0
  local id
  for id in $(xdotool search --all --pid "$pid" 2>/dev/null); do
    echo "  window $id \"$(xdotool getwindowname "$id" 2>/dev/null)\":" \
      "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Map State: //p')"
  done
  echo "  active window: $(xdotool getactivewindow 2>/dev/null || echo none)"
  local check wm
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }' || true)
  echo "  window manager: $( [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | sed 's/.* = //' || echo none)"
  # Its process, found by the display it was started on.
  for wm in $(pgrep -x openbox 2>/dev/null); do
    tr '\0' '\n' <"/proc/$wm/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" || continue
    echo "  openbox $wm: $(sed -n 's/^State:\s*//p' "/proc/$wm/status" 2>/dev/null), waits in $(cat "/proc/$wm/wchan" 2>/dev/null)"
  done
}

# Where a program still running is stuck, for a failure's message: what
# each of its threads waits in (their stacks where gdb is there to read
# them), and the end of the toolkit's log when the test keeps one.
describe_program() {
  [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null || return 0
  local task
  for task in /proc/$pid/task/*; do
    echo "  thread $(basename "$task") $(cat "$task/comm" 2>/dev/null): waits in $(cat "$task/wchan" 2>/dev/null)"
  done
  if [ -z "${WINEPREFIX:-}" ] && command -v gdb >/dev/null; then
    timeout 20 gdb -p "$pid" -batch -iex 'set debuginfod enabled off' -ex 'thread apply all bt 12' 2>/dev/null |
      grep -E '^(Thread|#)' | head -n 120 | sed 's/^/  /' || true
  fi
  if [ -n "${VTR_LOG:-}" ] && [ -f "$VTR_LOG" ]; then
    echo "  the toolkit's log ends:"
    tail -n 25 "$VTR_LOG" | sed 's/^/    /'
  fi
}

# Ends the test as skipped (77, ctest's SKIP_RETURN_CODE) when there is no
# X display to drive the program on.
needs_display() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "$name: skipped: needs an X display" >&2
    exit 77
  fi
}

# The designed places of Start and Exit on the setup window's bottom panel,
# in its client coordinates.
start_button=(45 533)
exit_button=(125 533)

# Starts the program with the real console; `pid` is its process.
start_program() {
  unset VTR_DISPLAY
  "$program" &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
}

# Waits up to $wait_seconds for `command` to succeed; stops at once if the
# program ends first, as nothing it shows can come after that.
wait_for() {
  local what=$1 seconds=$wait_seconds
  shift
  for _ in $(seq $((seconds * 10))); do
    if "$@"; then return 0; fi
    if [ "${watch_program:-yes}" = yes ]; then
      kill -0 $pid 2>/dev/null || fail "the program ended while waiting for $what"
    fi
    sleep 0.1
  done
  fail "no $what after $seconds s"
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

# Clicks at x,y in the window `id`, once the window manager has made it the
# active window (raised, so that no other window takes the click).
click() {
  local id=$1 x=$2 y=$3
  if [ "${click_activates:-yes}" = yes ]; then
    xdotool windowactivate "$id" 2>/dev/null || true
    wait_for "window $id to be active for the click" active "$id"
  fi
  xdotool mousemove --window "$id" "$x" "$y" click 1
}
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Clicks Start and waits for the console and the animation window; leaves
# their ids in `console` and `main`.
start_run() {
  click "$(window FormVTRSetup)" "${start_button[@]}"
  wait_for "console" shown "Corvane example"
  wait_for "animation window" shown "Corvane Vistrel Tester"
  console=$(window "Corvane example")
  main=$(window "Corvane Vistrel Tester")
}

# The modes the setup window listed, as the toolkit's log ($VTR_LOG) saw
# them asked for: one "index WIDTHxHEIGHT" a line.
listed_modes() {
  awk -F'[(,)= ]+' '
    /^ConsoleMode\(/ { index_of[$NF] = $3 }
    /^ModeWidth\(/ { width[$2] = $NF }
    /^ModeHeight\(/ { print index_of[$2], width[$2] "x" $NF }' "$VTR_LOG"
}

# Selects the first mode of this size in the setup window's list, with the
# keyboard as a user would (the rows differ per display and system).
select_mode() {
  local size=$1 row
  row=$(listed_modes | awk -v size="$size" '$2 == size { print $1; exit }')
  [ -n "$row" ] || fail "no $size mode listed: $(listed_modes | tr '\n' ' ')"
  click "$(window FormVTRSetup)" 100 113  # the list's first row
  [ "$row" -eq 0 ] || xdotool key --repeat "$row" --delay 20 Down
}

# The processes that work for the program: itself and, under wine, the
# wine server of its prefix, which works in a folder named for the prefix's
# device and inode (in hexadecimal).
program_processes() {
  echo $pid
  [ -n "${WINEPREFIX:-}" ] || return 0
  local folder server
  folder=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for server in $(pgrep -x 'wineserver(64)?'); do
    [ "$(basename "$(readlink /proc/$server/cwd 2>/dev/null)")" = "$folder" ] && echo $server
  done
  return 0
}

# The CPU time the program has used, in clock ticks (utime + stime; the
# fields after the command's name, which ends with ") "), with that of the
# processes working for it.
cpu_ticks() {
  local p
  for p in $(program_processes); do
    sed 's/^.*) //' /proc/$p/stat 2>/dev/null | awk '{ print $12 + $13 }'
  done | awk '{ sum += $1 } END { print sum + 0 }'
}

# Waits for the message box of this title and presses its OK: "vtr error"
# for the toolkit's own box, VTRSetupTest for the program's. The toolkit's
# box comes from a process of its own, which xdotool does not match by
# name: boxes are found by title in the window tree.
dismiss_box() {
  local title=$1 box=
  find_box() {
    box=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\": " | awk '{ print $1; exit }')
    [ -n "$box" ]
  }
  wait_for "the box \"$title\"" find_box
  xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
}

# Exit ends the program, with status 0.
exit_program() {
  click "$(window FormVTRSetup)" "${exit_button[@]}"
  for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -0 $pid 2>/dev/null && fail "the program is still running after Exit"
  trap - EXIT
  local status=0
  wait $pid || status=$?
  [ $status = 0 ] || fail "the program ended with status $status"
  echo "$name: passed"
}
