#!/usr/bin/env bash
# Builds the optimised, the sanitizer and the clang configurations and runs
# every test of each, then the effects' tests (the fade's worker threads)
# under the thread sanitizer, then the Windows build (the program, vtr.dll,
# its zip) and its tests under wine. Tests that need a display get a
# private X server with a window manager (scripts/with-display.sh); the
# Wayland tests start a private compositor of their own
# (scripts/with-wayland.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
for preset in default asan clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
done
# The release build, with warnings as errors, and its Debian packages, checked.
scripts/package.sh --check

# LeakSanitizer (of g++ 12) misreads the dynamic thread-local storage that
# glibc 2.36 hands out and crashes at exit walking it, in programs that load
# the GL stack at run time; not tracking __tls_get_addr avoids the walk.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Each build's tests on a display of their own: what one run leaves in the
# window manager cannot reach the next.
for preset in default asan clang; do
  scripts/with-display.sh ctest --preset "$preset" --parallel "$jobs"
done

cmake --preset tsan >/dev/null
cmake --build --preset tsan --parallel "$jobs"
TSAN_OPTIONS="halt_on_error=1" ctest --preset tsan --parallel "$jobs"

# The Windows build, cross-built with mingw-w64 on its libraries built for
# Windows (reused when unchanged), and its tests under wine: the forms'
# tests, the program driven end to end and its zip in use on a private
# display; libvtr's console tests and the program's full screens on X
# servers of their own.
JOBS=$jobs scripts/windows-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$jobs"
scripts/with-display.sh ctest --preset windows --parallel "$jobs"
