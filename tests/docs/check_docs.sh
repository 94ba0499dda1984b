#!/usr/bin/env bash
# The manual pages render with no warning from man and groff, and the desktop
# entry passes desktop-file-validate with nothing to say.
# Usage: check_docs.sh SOURCE_DIR
set -euo pipefail
docs=$1/docs
status=0
for page in "$docs"/VTRSetupTest.1 "$docs"/vtr.3; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || status=$?
  if [ -n "$warnings" ] || [ "$status" -ne 0 ]; then
    echo "${page##*/}: $warnings" >&2; exit 1
  fi
done
report=$(desktop-file-validate "$docs/VTRSetupTest.desktop" 2>&1) || status=$?
if [ -n "$report" ] || [ "$status" -ne 0 ]; then
  echo "$report" >&2; exit 1
fi
echo "docs: the manual pages and the desktop entry are clean"
