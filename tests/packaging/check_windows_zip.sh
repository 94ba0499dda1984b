#!/usr/bin/env bash
# The Windows download as a user gets it. ZIP, unpacked into an empty
# folder, holds one folder with exactly its files. In an empty wine prefix
# the program started from that folder shows its setup window (the
# screenshot stays in SHOTS) and Exit ends it with status 0. A C program
# built with mingw against the zip's vtr.h and import library, beside the
# zip's vtr.dll, lists the memory backend's modes and reads back exactly
# the frame it copied. Needs an X display (skipped, 77, without one).
# Usage: check_windows_zip.sh ZIP SHOTS
set -euo pipefail
zip=$1 shots=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
name=check_windows_zip
fail() { echo "$name: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "$name: needs an X display"; exit 77; }
[ -f "$zip" ] || fail "no $zip (scripts/package-windows.sh makes it)"

work=$(mktemp -d)
prefix=$work/wine
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
folder=$(basename "$zip" .zip)
expected=$(printf '%s\n' "$folder" "$folder/"{LICENSE.txt,README.txt,VTRSetupTest.exe,libvtr.dll.a,vtr-mode-guard.exe,vtr.def,vtr.dll,vtr.h} |
  LC_ALL=C sort)
listed=$(cd "$work/unpacked" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "the zip holds: $(tr '\n' ' ' <<<"$listed")"
here=$work/unpacked/$folder

# The program, from its folder, in a prefix that nothing ran in before.
(cd "$here" && "$source/tests/e2e/under_wine.sh" "$here/VTRSetupTest.exe" "$prefix" \
  "$source/tests/e2e/setup_and_exit.sh" "$shots") || fail "the unpacked program did not start and end as it should"

# A user's program, linked by name through the import library.
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Werror -I"$here" \
  "$source/tests/packaging/zip_user.c" -L"$here" -lvtr -o "$here/zip_user.exe" ||
  fail "a C program does not build against the zip's vtr.h and libvtr.dll.a"
status=0
output=$(cd "$here" && VTR_DISPLAY=memory "$source/scripts/wine-run.sh" "$prefix" zip_user.exe 2>&1 | tr -d '\r') ||
  status=$?
[ "$status" = 0 ] || fail "the C program ended with status $status: $output"
grep -qx 'mode 0: 1280x1024x32' <<<"$output" || fail "the C program lists no 1280x1024x32 first: $output"
[ "$(tail -n1 <<<"$output")" = "frame 320x200x32: every pixel as copied" ] ||
  fail "the C program's frame is not as copied: $output"
sed 's/^/  /' <<<"$output"
echo "$name: the zip's files; the program starts from them in a new wine prefix and Exit ends it; a C program builds against the zip and reads back its frame"
