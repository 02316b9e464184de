#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds Cyclara and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
if [ -x build/bin/cyclara ]; then
  exec build/bin/cyclara "$@"
fi
# Until the main window exists, show what the engine computes.
exec build/bin/cyclara-chart table --born 13.01.1969 --start "$(date +%d.%m.%Y)"
