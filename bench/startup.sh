#!/usr/bin/env bash
# Start-up benchmark: builds Cyclara, the bare Qt Widgets window it is
# measured against and the timer, then starts the two in turns on an X server
# of its own (Xvfb, no window manager) and prints, for each, the median time
# to the first mapped window and to its content on the screen (for Cyclara:
# the chart's curves), the median peak resident set, their ratios against the
# goals, and the time a second start of Cyclara takes to say that one is
# running. See docs/startup.md.
#
#   bench/startup.sh [BUILD_DIR] [bench_startup options]
#
# Options (passed on): --rounds N (11), --second-starts N (7), --settle-ms MS
# (2000, the wait before the peak resident set is read). CYCLARA_BENCH_CPUS,
# when set, pins the timer and the programs it starts to those processors
# (taskset -c).
set -euo pipefail
# A BUILD_DIR given is taken from where the script is called; the default is
# the checkout's build folder.
dir=
if [ $# -gt 0 ]; then
  dir=$(realpath -m -- "$1")
  shift
fi
cd "$(dirname "$0")/.."
dir=${dir:-build}

if [ ! -f "$dir/build.ninja" ]; then
  bash scripts/build.sh "$dir" >/dev/null
fi
cmake --build "$dir" --target cyclara cyclara_webview cyclara_output bench_bare_window bench_startup >/dev/null
bin=$(cd "$dir/bin" && pwd)

pin=()
if [ -n "${CYCLARA_BENCH_CPUS:-}" ]; then
  pin=(taskset -c "$CYCLARA_BENCH_CPUS")
fi

# An X server of our own on a free display, which it reports on a pipe.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo"

DISPLAY=":$display" "${pin[@]}" "$bin/bench_startup" "$@" \
  "label:$bin/bench_bare_window" "chart:$bin/cyclara"
