#!/usr/bin/env bash
# The program starts and ends as a user sees it, on the X display in
# $DISPLAY: its setup window appears (its screenshot left in SHOTS_DIR) and
# Exit ends it with status 0.
# Usage: setup_and_exit.sh PROGRAM SHOTS_DIR
set -euo pipefail
program=$1 shots=$2
name=setup_and_exit
# shellcheck source=program.sh
source "$(dirname "$0")/program.sh"
needs_display

mkdir -p "$shots"
start_program
wait_for "setup window" shown FormVTRSetup
sleep 0.5
import -window "$(window FormVTRSetup)" "$shots/setup.png"
exit_program
