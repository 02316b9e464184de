#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds Cyclara and runs the
# whole test suite: the layout check of the sources (clang-format), the normal
# build with warnings as errors, its installation and package, then (with
# CI=true or --all) the same tests in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets for a short run each.
set -euo pipefail
cd "$(dirname "$0")/.."
all=0
if [ "${CI:-}" = "true" ] || [ "${1:-}" = "--all" ]; then all=1; fi
jobs=$(nproc)

bash scripts/install-deps.sh

run_ctest() {
  local dir=$1
  # The end-to-end tests need a display; unit tests use Qt's offscreen platform.
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

status=0
echo "=== source layout (clang-format) ==="
bash scripts/check-format.sh || status=1

echo "=== normal build (warnings are errors) ==="
bash scripts/build.sh build -DCYCLARA_WERROR=ON
run_ctest build || status=1
# The installed tree and the .deb, from this build (with CI=true as root also
# dpkg -i and back).
bash scripts/check-install.sh build || status=1

if [ "$all" = 1 ]; then
  echo "=== sanitizer build (ASan + UBSan) ==="
  bash scripts/build.sh build-asan -DCYCLARA_SANITIZE=ON -DCYCLARA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCYCLARA_WERROR=ON
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-asan || status=1

  if [ -f fuzz/run-fuzzers.sh ]; then
    echo "=== fuzz targets ==="
    bash fuzz/run-fuzzers.sh || status=1
  fi
fi

if [ "$status" -ne 0 ]; then
  echo "test.sh: FAILED"
else
  echo "test.sh: all passed"
fi
exit "$status"
