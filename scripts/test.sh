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
failed=()
# Records a stage that failed; the last lines of the output name them all.
stage_failed() {
  status=1
  failed+=("$1")
}
# The tests ctest ran in $1 that failed, from its log, on one line.
failed_tests() {
  local log=$1/Testing/Temporary/LastTestsFailed.log
  if [ -s "$log" ]; then cut -d: -f2- "$log" | paste -sd' ' -; fi
}

echo "=== source layout (clang-format) ==="
bash scripts/check-format.sh || stage_failed "source layout"

echo "=== normal build (warnings are errors) ==="
bash scripts/build.sh build -DCYCLARA_WERROR=ON
run_ctest build || stage_failed "tests of the normal build: $(failed_tests build)"
# The installed tree and the .deb, from this build (with CI=true as root also
# dpkg -i and back).
if ! bash scripts/check-install.sh build 2>&1 | tee build/check-install.log; then
  stage_failed "install check: $(grep '^install check: ' build/check-install.log | grep -v FAILED |
    paste -sd' ' -)"
fi

if [ "$all" = 1 ]; then
  echo "=== sanitizer build (ASan + UBSan) ==="
  bash scripts/build.sh build-asan -DCYCLARA_SANITIZE=ON -DCYCLARA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCYCLARA_WERROR=ON
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-asan || stage_failed "tests of the sanitizer build: $(failed_tests build-asan)"

  if [ -f fuzz/run-fuzzers.sh ]; then
    echo "=== fuzz targets ==="
    bash fuzz/run-fuzzers.sh || stage_failed "fuzz targets"
  fi
fi

if [ "$status" -ne 0 ]; then
  for f in "${failed[@]}"; do echo "test.sh: failed: $f"; done
  echo "test.sh: FAILED"
else
  echo "test.sh: all passed"
fi
exit "$status"
