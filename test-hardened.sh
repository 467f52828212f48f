#!/usr/bin/env bash
# The same set-up as ./test.sh, then the C++ suites under the sanitizers and
# the fuzz targets, one tree after the other:
#   build/asan  every C++ suite, the ones on a display included, with
#               AddressSanitizer, UndefinedBehaviorSanitizer and leak checks;
#   build/tsan  the C++ suites that need no display, with ThreadSanitizer;
#   build/fuzz  each fuzz target replays its corpus, then fuzzes for a while.
# The sanitizer trees pack build/test's page instead of building their own.
# Extra arguments go to each `ctest` run (for example `-R Feed`).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc)
fuzz_seconds=15
began=$SECONDS

# Leaks, races and undefined behaviour fail the test that meets them;
# GLib hands every block to malloc and clears what it frees, so that leaks
# show as such.
export G_SLICE=always-malloc G_DEBUG=gc-friendly
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=suppressions=$root/tests/sanitizers/tsan.supp:print_suppressions=0:second_deadlock_stack=1

stage_began=$SECONDS
stage() {
  printf '\n=== %s\n' "$1"
  stage_began=$SECONDS
}
stage_done() {
  printf '=== %s: %d s\n' "$1" $((SECONDS - stage_began))
}

# Runs a tree's suites of the given labels and prints each label's result.
run_labels() {
  local tree=$1 rc=0 label names total failed
  shift
  local labels=("$@")
  local pattern
  pattern="^($(IFS='|'; echo "${labels[*]}"))\$"
  local failed_log=$tree/Testing/Temporary/LastTestsFailed.log
  rm -f "$failed_log"
  ctest --test-dir "$tree" --output-on-failure -j"$jobs" -L "$pattern" "${ctest_args[@]}" || rc=$?
  for label in "${labels[@]}"; do
    names=$(ctest --test-dir "$tree" -N -L "^${label}\$" "${ctest_args[@]}" | sed -n 's/^ *Test *#[0-9]*: //p')
    total=$(grep -c . <<<"$names" || true)
    failed=0
    if [ -f "$failed_log" ]; then
      failed=$(grep -Fxc -f <(sed 's/^[0-9]*://' "$failed_log") <<<"$names" || true)
    fi
    if [ "$failed" -eq 0 ]; then
      printf '%s %-9s passed (%d tests)\n' "$(basename "$tree")" "$label" "$total"
    else
      printf '%s %-9s FAILED (%d of %d tests)\n' "$(basename "$tree")" "$label" "$failed" "$total"
    fi
  done
  return $rc
}
ctest_args=("$@")

stage "set-up and build/test's page"
scripts/setup.sh
scripts/configure-test-tree.sh build/test
cmake --build build/test --target kiv_web -j"$jobs"
stage_done "set-up"

# The sanitizer trees build without optimisation, which halves their
# compile time; the sanitizers see the same faults.
sanitizer_tree() {
  CXX=clang++ scripts/configure-test-tree.sh "$1" -G Ninja -DKIV_SANITIZE="$2" \
    -DKIV_PAGE_FROM_BUILD=build/test -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g"
  cmake --build "$1" -j"$jobs"
}

status=0
stage "build/asan: AddressSanitizer and UndefinedBehaviorSanitizer"
sanitizer_tree build/asan address,undefined
stage_done "build/asan build"
stage "build/asan: every C++ suite"
run_labels build/asan commands config lib acl platform updates gui || status=1
stage_done "build/asan suites"

stage "build/tsan: ThreadSanitizer"
sanitizer_tree build/tsan thread
stage_done "build/tsan build"
stage "build/tsan: the C++ suites without a display"
run_labels build/tsan commands config lib acl platform updates || status=1
stage_done "build/tsan suites"

if [ -x tests/fuzz/run.sh ]; then
  stage "build/fuzz: the fuzz targets, ${fuzz_seconds} s each"
  # The fuzz runner picks its own sanitizer options.
  env -u ASAN_OPTIONS -u LSAN_OPTIONS tests/fuzz/run.sh build/fuzz "$fuzz_seconds" || status=1
  stage_done "fuzzing"
fi

printf '\n=== sanitizers and fuzzing: %d s, %s\n' $((SECONDS - began)) "$([ $status -eq 0 ] && echo passed || echo FAILED)"
exit $status
