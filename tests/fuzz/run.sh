#!/usr/bin/env bash
# Builds the fuzz targets in <build-dir> (configured with clang and KIV_FUZZ
# the first time), replays each seed corpus, then fuzzes every target for
# [seconds-per-target] (15 by default), as many at once as there are cores.
# Prints each target's executions and time. A crash, a broken invariant, a
# hang or a memory blow-up fails the run; libFuzzer saves the input under
# <build-dir>/artifacts/. New inputs go to <build-dir>/corpus/, never into
# the committed seeds.
#   tests/fuzz/run.sh build/fuzz 15
set -euo pipefail

build=${1:-build/fuzz}
seconds=${2:-15}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 <build-dir> [seconds-per-target]" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
seeds=$source_dir/tests/fuzz/corpus
mkdir -p "$build"
build=$(cd "$build" && pwd)

targets=()
for dir in "$seeds"/*/; do
  targets+=("$(basename "$dir")")
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  command -v clang++ >/dev/null || { echo "clang++ is needed for the fuzz targets (scripts/setup.sh installs it)" >&2; exit 1; }
  CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKIV_FUZZ=ON -DKIV_BUILD_TESTS=OFF >/dev/null
elif ! grep -q '^KIV_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "$build is a build tree without KIV_FUZZ; name a fuzz tree (build/fuzz) or a new folder" >&2
  exit 2
fi
cmake --build "$build" --target kiv_fuzz -j"$(nproc)"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
artifacts=$build/artifacts
logs=$build/fuzz-logs
mkdir -p "$artifacts" "$logs"
# Longer than any input takes: beyond it the input counts as a hang.
options=(-timeout=25 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")

# One target: the seeds once each, then fuzzing from the seeds and what
# earlier runs in this build tree found. Its log ends with the final stats.
fuzz_one() {
  local name=$1 program=$build/tests/fuzz/fuzz_$1 scratch=$build/corpus/$1 log=$logs/$1.log start
  mkdir -p "$scratch"
  start=$(date +%s)
  if ! "$program" "${options[@]}" -runs=0 "$seeds/$name" >"$log" 2>&1; then
    echo "fuzz $name: a seed fails" >>"$log"
    return 1
  fi
  # New inputs are written into the first folder only.
  "$program" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    "$scratch" "$seeds/$name" >>"$log" 2>&1 || return 1
  echo "kiv-fuzz-seconds: $(($(date +%s) - start))" >>"$log"
}

began=$(date +%s)
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  rm -f "$logs/$name.rc"
  (if fuzz_one "$name"; then echo 0; else echo 1; fi >"$logs/$name.rc") &
  running=$((running + 1))
done
wait

failed=()
for name in "${targets[@]}"; do
  log=$logs/$name.log
  if [ "$(cat "$logs/$name.rc" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -1)
    fuzzed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    took=$(sed -n 's/^kiv-fuzz-seconds: *//p' "$log" | tail -1)
    printf 'fuzz %-16s %10s executions in %3s s (%s s with replay and start), %s new inputs\n' \
      "$name" "${runs:-?}" "${fuzzed:-?}" "${took:-?}" "${added:-?}"
  else
    failed+=("$name")
    printf 'fuzz %-16s FAILED (log: %s)\n' "$name" "$log"
    grep -E "ERROR|invariant broken|runtime error|Test unit written|a seed fails" "$log" | head -20 | sed 's/^/    /'
  fi
done

echo "fuzzing: ${#targets[@]} targets, ${seconds} s each, $(($(date +%s) - began)) s in all"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}; inputs in $artifacts" >&2
  exit 1
fi
