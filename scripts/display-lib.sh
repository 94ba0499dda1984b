# shellcheck shell=bash
# Sourced by the scripts and tests that start a private X display: the
# server, then the window manager, each waited for before anything uses it.
# The pids are left in x_server_pid and wm_pid, empty when not running.

x_server_pid=
wm_pid=

# Starts an X server in the background: `x_server_start FD_FILE SERVER
# [ARGS...]`. It picks a free display itself and writes its number to
# FD_FILE, so that parallel tests never race for one.
x_server_start() {
  local fd_file=$1 server=$2
  shift 2
  "$server" -displayfd 3 "$@" 3>"$fd_file" >/dev/null 2>&1 &
  x_server_pid=$!
}

# Waits up to TRIES tenths of a second for the server to give its display
# number in FD_FILE, and exports DISPLAY for it. Fails, at once if the server
# has ended, when it gives none.
x_server_wait() {
  local fd_file=$1 tries=$2
  for _ in $(seq "$tries"); do
    [ -s "$fd_file" ] && break
    kill -0 "$x_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$fd_file" ] || return 1
  DISPLAY=":$(head -n1 "$fd_file")"
  export DISPLAY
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
