#!/usr/bin/env bash
# The build tree's binaries must not search the working directory for their
# libraries: no RUNPATH or RPATH of theirs holds an empty or relative entry,
# and the program, started in a folder that holds stand-ins for libraries it
# and libvtr load, loads none of them.
# Usage: check_runpath.sh BUILD_DIR PROGRAM
set -euo pipefail
build=$1 program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

bad=0
while IFS= read -r -d '' file; do
  head -c4 "$file" | grep -q $'^\x7fELF' || continue
  paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || continue
  IFS=: read -r -a entries <<<"$paths:"  # the trailing ':' keeps a last empty entry
  for entry in "${entries[@]}"; do
    case $entry in
      /* | '$ORIGIN'* | '${ORIGIN}'*) ;;
      *) echo "${file#"$build"/} searches a relative folder: RUNPATH [$paths]" >&2; bad=1; break ;;
    esac
  done
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
[ "$bad" -eq 0 ] || exit 1

# A stand-in has none of its library's symbols, and ends the process with
# status 97 if it gets as far as being initialised.
cat >"$scratch/decoy.c" <<'C'
#include <stdio.h>
#include <unistd.h>
__attribute__((constructor)) static void loaded(void) {
  fputs("a library was loaded from the working directory\n", stderr);
  _exit(97);
}
C
for soname in libSDL2-2.0.so.0 libfltk.so.1.3 libX11.so.6; do
  cc -shared -fPIC -Wl,-soname,"$soname" "$scratch/decoy.c" -o "$scratch/$soname"
done
# Started there with no display, the program must end as it does anywhere:
# status 1, saying that there is no display.
status=0
errors=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY "$program" 2>&1 >/dev/null) || status=$?
if [ "$status" -ne 1 ] || [ "$errors" != "VTRSetupTest: cannot open the X display" ]; then
  echo "started beside stand-in libraries, $program ended with status $status, saying: $errors" >&2
  exit 1
fi
echo "runpath: no binary of the build tree searches the working directory"
