# Sourced by the end-to-end tests: drives the program as a user does, on the
# X display in $DISPLAY. The test sets `program` (its path) and `name` (for
# messages) first.

fail() {
  echo "$name: $*" >&2
  exit 1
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
