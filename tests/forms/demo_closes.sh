#!/usr/bin/env bash
# Starts the demo, closes its window the way the window manager's close box
# does, and expects the program to end cleanly (under the sanitizers, with
# no leak). Usage: demo_closes.sh path/to/forms_demo
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "demo_closes: needs an X display"; exit 77; }
"$1" &
demo=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --classname '^FormsDemo$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
  sleep 0.1
done
[ -n "$window" ] || { echo "demo_closes: no demo window" >&2; kill "$demo"; exit 1; }

# Escape must leave it open.
xdotool windowactivate --sync "$window" key Escape
sleep 0.3
kill -0 "$demo" || { echo "demo_closes: Escape ended the demo" >&2; exit 1; }

wmctrl -i -c "$window"
wait "$demo"
