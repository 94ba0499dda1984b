#!/usr/bin/env bash
# vtr.dll's export table holds each call of VTR_CALLS by its name at its
# ordinal, and vtr_ordinal at VTR_ORDINAL_ORDINAL, and nothing else: no
# other name, no entry by number alone. What is expected comes from vtr.h
# through the C preprocessor; what is there, from objdump's reading of the
# DLL (an entry's index plus the ordinal base is its ordinal).
# Usage: check_exports.sh VTR_DLL OBJDUMP C_COMPILER VTR_INCLUDE_DIR
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 VTR_DLL OBJDUMP C_COMPILER VTR_INCLUDE_DIR" >&2; exit 2; }
dll=$1 objdump=$2 cc=$3 include=$4

expected=$(printf '%s\n' '#include "vtr.h"' \
  '#define EXPECT_CALL(ordinal, name, function, every_frame) EXPECT ordinal vtr_##function' \
  'VTR_CALLS(EXPECT_CALL)' 'EXPECT VTR_ORDINAL_ORDINAL vtr_ordinal' |
  "$cc" -E -P -x c -I"$include" - | grep -o 'EXPECT [0-9]* vtr_[a-z0-9_]*' | cut -d' ' -f2- | sort -n)
[ -n "$expected" ] || { echo "check_exports: vtr.h gave no calls" >&2; exit 1; }

table=$("$objdump" -p "$dll")
# "Export Address Table -- Ordinal Base 1", then "[   0] +base[   1] ..." per
# entry; "[Ordinal/Name Pointer] Table", then "[  29] vtr_console_create" per
# name, each section ending at a blank line.
base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\)$/\1/p' <<<"$table")
[ -n "$base" ] || { echo "check_exports: $dll has no export table" >&2; exit 1; }
named=$(awk -v base="$base" '
  /^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
  on && /^[ \t]*$/ { exit }
  on { gsub(/[][]/, " "); print $1 + base, $2 }' <<<"$table" | sort -n)
entries=$(awk '
  /^Export Address Table -- Ordinal Base/ { on = 1; next }
  on && /^[ \t]*$/ { exit }
  on { sub(/.*\+base\[ */, ""); sub(/\].*/, ""); print }' <<<"$table" | sort -n)

bad=0
if [ "$named" != "$expected" ]; then
  echo "vtr.dll's names and ordinals (>) differ from VTR_CALLS (<):" >&2
  diff <(echo "$expected") <(echo "$named") >&2 || true
  bad=1
fi
if [ "$entries" != "$(cut -d' ' -f1 <<<"$expected")" ]; then
  echo "vtr.dll's export address table holds other ordinals than VTR_CALLS:" >&2
  diff <(cut -d' ' -f1 <<<"$expected") <(echo "$entries") >&2 || true
  bad=1
fi
[ "$bad" -eq 0 ] || exit 1
echo "exports: $(wc -l <<<"$expected") names, each at its ordinal, nothing else"
