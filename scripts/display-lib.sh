# shellcheck shell=bash
# Sourced by the scripts and tests that start a private X display: the
# server, then the window manager, each waited for before anything uses it.
# The pids are left in x_server_pid and wm_pid, empty when not running.

x_server_pid=
wm_pid=

# Starts an X server in the background: `x_server_start FD_FILE SERVER
# [ARGS...]`. Its display is a random free number from 100 up, never one of
# the low ones (:0, :1...) where a user's own desktop runs or is about to
# start; the server locks the number itself (/tmp/.X<N>-lock), and
# x_server_wait starts it again on another when a server started at the same
# moment took it first. The server writes the number to FD_FILE once ready.
x_server_start() {
  x_server_fd_file=$1
  x_server_command=("${@:2}")
  x_server_launch
}

x_server_launch() {
  local number
  while :; do
    number=$((100 + RANDOM % 9900))
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] || break
  done
  "${x_server_command[0]}" ":$number" -displayfd 3 "${x_server_command[@]:1}" \
    3>"$x_server_fd_file" >/dev/null 2>&1 &
  x_server_pid=$!
}

# Waits up to TRIES tenths of a second for the server to give its display
# number in FD_FILE, and exports DISPLAY for it. A server that ended before
# it was ready (its number was taken) is started again on another number, a
# few times. Fails when it gives none.
x_server_wait() {
  local fd_file=$1 tries=$2
  for _ in 1 2 3 4 5; do
    for _ in $(seq "$tries"); do
      [ -s "$fd_file" ] && break
      kill -0 "$x_server_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$fd_file" ]; then
      DISPLAY=":$(head -n1 "$fd_file")"
      export DISPLAY
      return 0
    fi
    kill -0 "$x_server_pid" 2>/dev/null && return 1  # running, but not ready in time
    wait "$x_server_pid" 2>/dev/null || true
    x_server_launch
  done
  return 1
}

# Starts openbox on $DISPLAY and waits, up to TRIES tenths of a second (100
# by default), until it has claimed the screen: before that, new windows are
# not framed, and focus and activation requests go unanswered. Fails if it
# does not claim it in time.
wm_start() {
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq "${1:-100}"); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 1
}

# Stops the window manager and the X server, those that are running, with
# SIGNAL (TERM by default), and waits for every child of the shell.
display_stop() {
  local p
  for p in $wm_pid $x_server_pid; do kill -"${1:-TERM}" "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  wm_pid='' x_server_pid=''
}
