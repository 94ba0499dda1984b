#!/usr/bin/env bash
# Makes the Windows download, build/package/VTRSetupTest-VERSION-win64.zip:
# one folder holding the program (VTRSetupTest.exe), the toolkit (vtr.dll)
# and its mode guard (vtr-mode-guard.exe), what a programmer needs to use
# the toolkit (vtr.h, the import library libvtr.dll.a and vtr.def), a
# README.txt and the licence. Builds the libraries for Windows
# (scripts/windows-deps.sh, reused when unchanged) and the windows preset
# first, unless --no-build asks for the zip of the build as it is (the
# Windows build's test of the zip makes it so); fails naming every file it
# cannot find.
# Usage: scripts/package-windows.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fail() { echo "package-windows: $*" >&2; exit 1; }

version=$(sed -n 's/^project(VTRSetupTest VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
name=VTRSetupTest-$version-win64
build=$root/build-windows
out=$root/build/package

case ${1:-} in
  --no-build) ;;
  "")
    scripts/windows-deps.sh
    { cmake --preset windows >/dev/null && cmake --build --preset windows --parallel "${JOBS:-6}"; } ||
      fail "the Windows build failed (above); the zip needs from it VTRSetupTest.exe, vtr.dll," \
        "vtr-mode-guard.exe, libvtr.dll.a and vtr.def"
    ;;
  *) fail "usage: $0 [--no-build]" ;;
esac

# Each file the zip holds, where the build leaves it (the first place of
# those named that has it).
lib=$build/platform/vtr
wanted=(
  "VTRSetupTest.exe $build"
  "vtr.dll $lib"
  "vtr-mode-guard.exe $lib $build"
  "libvtr.dll.a $lib"
  "vtr.def $lib"
)
files=() missing=()
for entry in "${wanted[@]}"; do
  read -r file places <<<"$entry"
  found=
  for place in $places; do
    if [ -f "$place/$file" ]; then found=$place/$file; break; fi
  done
  if [ -n "$found" ]; then files+=("$found"); else missing+=("$file (looked in ${places// /, })"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  printf 'package-windows: the Windows build made no %s\n' "${missing[@]}" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
for path in "${files[@]}"; do
  case $path in
    *.exe | *.dll) x86_64-w64-mingw32-strip -o "$stage/$name/$(basename "$path")" "$path" ;;
    *) cp "$path" "$stage/$name/" ;;
  esac
done
cp platform/vtr/include/vtr.h "$stage/$name/"
# The texts with Windows line ends, for every editor there.
sed 's/$/\r/' packaging/windows/README.txt >"$stage/$name/README.txt"
sed 's/$/\r/' LICENSE >"$stage/$name/LICENSE.txt"

mkdir -p "$out"
rm -f "$out/$name.zip"
(cd "$stage" && zip -q -X -r "$out/$name.zip" "$name")
echo "$out/$name.zip"
unzip -l "$out/$name.zip"
