#!/usr/bin/env bash
# Runs one of this folder's end-to-end tests on the Windows program under
# wine: the test's PROGRAM is a wrapper that starts VTRSetupTest.exe
# through scripts/wine-run.sh in the wine prefix given (made on first use),
# and WINEPREFIX names that prefix, so that program.sh counts the prefix's
# wine server as part of the program. Once the test is over, the prefix's
# wine server is waited for, and ended if it lingers.
# Usage: under_wine.sh VTRSetupTest.exe PREFIX TEST.sh [ARGS...]
set -euo pipefail
exe=$(realpath "$1") prefix=$2 test=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$prefix")"
prefix=$(realpath "$prefix")

work=$(mktemp -d)
end_prefix() {
  # Its last programs may still be ending (a killed program's guard, say).
  WINEPREFIX=$prefix timeout 20 wineserver -w 2>/dev/null || WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap end_prefix EXIT

printf '#!/bin/sh\nexec %q %q %q "$@"\n' "$here/../../scripts/wine-run.sh" "$prefix" "$exe" >"$work/VTRSetupTest"
chmod +x "$work/VTRSetupTest"
# Made before the test starts its clock: a new prefix takes some seconds.
"$here/../../scripts/wine-run.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1 ||
  { echo "under_wine: the wine prefix $prefix cannot be made" >&2; exit 1; }

export WINEPREFIX=$prefix
# A program's first start in a prefix is slower under wine.
export wait_seconds=${wait_seconds:-30}
status=0
"$test" "$work/VTRSetupTest" "$@" || status=$?
exit $status
