#!/usr/bin/env bash
# Runs a test command several times in a row, optionally while stress-ng
# keeps every core busy at nice 0 and optionally on a few cores only, and
# prints each run's result and time. Shows that the suites pass on a loaded
# or a small machine; CI never runs it.
#   tools/suite-under-load.sh [--runs N] [--stress [--per-core K]] [--cores LIST] [--clone] [--log FILE] -- COMMAND...
#     --runs N      how many runs, one after the other (default 1)
#     --stress      stress-ng --cpu <cores> runs the whole time, started and
#                   stopped here
#     --per-core K  with --stress, K busy processes for each core (default 1;
#                   2 keeps twice as many busy processes as cores)
#     --cores LIST  COMMAND runs under `taskset -c LIST` (nproc then counts
#                   those cores)
#     --clone       each run in a fresh clone of this worktree's HEAD, in a
#                   folder of its own that is removed afterwards
#   tools/suite-under-load.sh --runs 3 --stress -- ./test.sh
#   tools/suite-under-load.sh --cores 0,1 --clone -- env CI=true bash .ci/run
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

runs=1 stress=0 per_core=1 cores="" clone=0 log=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --stress) stress=1; shift ;;
    --per-core) per_core=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --clone) clone=1; shift ;;
    --log) log=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ $# -eq 0 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]] || ! [[ $per_core =~ ^[1-9][0-9]*$ ]]; then
  sed -n '2,17p' "$0" >&2
  exit 2
fi
log=${log:-$root/build/under-load/$(date -u +%Y%m%dT%H%M%S).log}
mkdir -p "$(dirname "$log")"

stressor=""
stop_stress() {
  if [ -n "$stressor" ]; then
    kill "$stressor" 2>/dev/null
    wait "$stressor" 2>/dev/null
    stressor=""
  fi
}
trap stop_stress EXIT
if [ "$stress" -eq 1 ]; then
  command -v stress-ng >/dev/null || { echo "stress-ng is needed for --stress" >&2; exit 1; }
  stress-ng --cpu "$(($(nproc) * per_core))" --cpu-method all --quiet &
  stressor=$!
fi

say() { printf '%s\n' "$*" | tee -a "$log"; }
say "=== $(date -u +%FT%TZ) $runs run(s) of: $*"
say "=== cores: ${cores:-all $(nproc)}; stress-ng: $([ "$stress" -eq 1 ] && echo "--cpu $(($(nproc) * per_core))" || echo none); load: $(cut -d' ' -f1-3 /proc/loadavg)"
passed=0 failed=0
for run in $(seq "$runs"); do
  where=$root
  if [ "$clone" -eq 1 ]; then
    where=$(mktemp -d "${TMPDIR:-/tmp}/kiv-clone.XXXXXX")
    git clone -q "$root" "$where"
    git -C "$where" checkout -q "$(git -C "$root" rev-parse HEAD)"
  fi
  began=$SECONDS
  if [ -n "$cores" ]; then
    (cd "$where" && taskset -c "$cores" "$@") >>"$log" 2>&1
  else
    (cd "$where" && "$@") >>"$log" 2>&1
  fi
  status=$?
  took=$((SECONDS - began))
  if [ "$status" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  say "=== run $run: $([ "$status" -eq 0 ] && echo passed || echo "FAILED (exit $status)") in $((took / 60)) min $((took % 60)) s; load: $(cut -d' ' -f1-3 /proc/loadavg)"
  [ "$clone" -eq 1 ] && rm -rf "$where"
done
stop_stress
say "=== log: $log"
say "runs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
