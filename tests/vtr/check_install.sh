#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a user of libvtr
# gets: the library under its soname exporting exactly the calls of vtr.h,
# the header, and a pkg-config file with which a C program builds and runs.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
lib=$(find "$prefix" -name libvtr.so.1 | head -n1)
[ -n "$lib" ] || { echo "libvtr.so.1 was not installed" >&2; exit 1; }
[ -f "$prefix/include/vtr.h" ] || { echo "vtr.h was not installed" >&2; exit 1; }
pc_dir=$(dirname "$lib")/pkgconfig
[ -f "$pc_dir/vtr.pc" ] || { echo "vtr.pc was not installed" >&2; exit 1; }
readelf -d "$lib" | grep -q 'SONAME.*\[libvtr.so.1\]' || { echo "soname is not libvtr.so.1" >&2; exit 1; }
# The desktop mode's guard, where the library looks for it.
[ -x "$(dirname "$lib")/libvtr/vtr-mode-guard" ] || { echo "vtr-mode-guard was not installed beside libvtr" >&2; exit 1; }

declared=$(grep -o 'VTR_API [^(]*(' "$source/platform/vtr/include/vtr.h" | grep -o 'vtr_[a-z_]*(' | tr -d '(' | sort)
exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ "$declared" != "$exported" ]; then
  echo "libvtr exports other symbols than vtr.h declares:" >&2
  diff <(echo "$declared") <(echo "$exported") >&2
  exit 1
fi

cat >"$prefix/use.c" <<'C'
#include <vtr.h>
int main(void) {
  vtr_console c = vtr_console_create();
  vtr_format f = vtr_format_create_direct(32, 0xFF0000, 0xFF00, 0xFF, 0);
  int ok = c && vtr_console_open_format(c, "installed", f, 0) && vtr_console_width(c) == 320;
  vtr_console_destroy(c);
  return ok ? 0 : 1;
}
C
export PKG_CONFIG_PATH=$pc_dir
cc -std=c99 -Wall -Werror "$prefix/use.c" -o "$prefix/use" $(pkg-config --cflags --libs vtr) \
  -Wl,-rpath,"$(pkg-config --variable=libdir vtr)"
VTR_DISPLAY=memory "$prefix/use"
echo "install: libvtr.so.1, vtr.h and vtr.pc work for a C program"
