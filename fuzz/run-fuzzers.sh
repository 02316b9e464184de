#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz, makes
# the seed corpus of real chunk streams and archives (and takes the lists of
# people in fuzz/seeds-people), and runs each target for
# FUZZ_SECONDS (default 100) seconds, all at once. Exits non-zero on any
# finding; a crashing input is left in build-fuzz/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
secs=${FUZZ_SECONDS:-100}
targets=(fuzz_chunkstream fuzz_archive fuzz_unpack fuzz_people)

if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCYCLARA_FUZZ=ON \
    -DCYCLARA_TESTS=OFF -DCYCLARA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCYCLARA_WERROR=ON
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}" fuzz_seeds

work=$dir/fuzz
rm -rf "$work/seeds"
"$dir/bin/fuzz_seeds" content "$work/seeds"
cp -r fuzz/seeds-people "$work/seeds/people"
mkdir -p "$work/artifacts"

pids=()
for t in "${targets[@]}"; do
  corpus=$work/corpus-${t#fuzz_}
  mkdir -p "$corpus"
  cp "$work/seeds/${t#fuzz_}"/* "$corpus"/
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/bin/$t" -max_total_time="$secs" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$t-" "$corpus" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz: $t: no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$') runs in ${secs}s)"
  else
    echo "fuzz: $t: FINDING (see $work/$t.log and $work/artifacts/)"
    tail -n 60 "$work/$t.log"
    status=1
  fi
done
exit "$status"
