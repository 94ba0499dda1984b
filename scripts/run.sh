#!/usr/bin/env bash
# Builds the program and starts it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target VTRSetupTest
exec build/VTRSetupTest
