#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds Cyclara and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
exec build/bin/cyclara "$@"
