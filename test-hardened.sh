#!/usr/bin/env bash
# The same set-up as ./test.sh, then the C++ suites under the sanitizers and
# the fuzz targets. The trees are built one after the other:
#   build/asan  every C++ suite, the ones on a display included, with
#               AddressSanitizer, UndefinedBehaviorSanitizer and leak checks;
#   build/tsan  the C++ suites that need no display, with ThreadSanitizer;
#   build/fuzz  each fuzz target replays its corpus, then fuzzes for a while.
# The sanitizer trees pack build/test's page instead of building their own;
# their suites run side by side once both are built, on a machine of four
# cores or more, and one after the other on a smaller one. Jobs follow the
# cores and the memory (tests/capacity.sh).
# Extra arguments go to each `ctest` run (for example `-R Feed`).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
source tests/capacity.sh
fuzz_seconds=10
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

# Runs a tree's suites of the given labels with the given share of the
# machine (percent) and prints each label's result.
run_labels() {
  local tree=$1 percent=$2 rc=0 label names total failed jobs
  shift 2
  local labels=("$@")
  local pattern
  pattern="^($(IFS='|'; echo "${labels[*]}"))\$"
  local failed_log=$tree/Testing/Temporary/LastTestsFailed.log
  rm -f "$failed_log"
  jobs=$((kiv_test_jobs * percent / 100))
  [ "$jobs" -lt 2 ] && jobs=2
  kiv_resource_spec "$tree/ctest-resources.json" "$percent"
  ctest --test-dir "$tree" --output-on-failure -j"$jobs" -L "$pattern" \
    --resource-spec-file "$root/$tree/ctest-resources.json" "${ctest_args[@]}" || rc=$?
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
kiv_capacity_line
scripts/setup.sh
scripts/configure-test-tree.sh build/test
cmake --build build/test --target kiv_web -j"$kiv_build_jobs"
stage_done "set-up"

# The sanitizer trees build without optimisation and with line tables only,
# which halves their compile time; the sanitizers see the same faults and
# their reports keep file and line. Each tree builds what its suites run.
asan_labels=(commands config lib acl platform updates gui)
tsan_labels=(commands config lib acl platform updates)
asan_targets=(kiv_commands_tests kiv_config_tests kiv_lib_tests kiv_lib_menu_tests
              kiv_permissions_tests kiv_platform_tests kiv_updates_tests
              kiv_shell_it kiv_shell_services_it kiv_updates_gui_it)
tsan_targets=(kiv_commands_tests kiv_config_tests kiv_lib_tests kiv_lib_menu_tests
              kiv_permissions_tests kiv_platform_tests kiv_updates_tests)
sanitizer_tree() {
  local tree=$1 sanitizers=$2
  shift 2
  CXX=clang++ scripts/configure-test-tree.sh "$tree" -G Ninja -DKIV_SANITIZE="$sanitizers" \
    -DKIV_PAGE_FROM_BUILD=build/test -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -gline-tables-only"
  cmake --build "$tree" -j"$kiv_build_jobs" "$@"
}

status=0
stage "build/asan: AddressSanitizer and UndefinedBehaviorSanitizer"
sanitizer_tree build/asan address,undefined --target "${asan_targets[@]}"
stage_done "build/asan build"
stage "build/tsan: ThreadSanitizer"
sanitizer_tree build/tsan thread --target "${tsan_targets[@]}"
stage_done "build/tsan build"

# The suites on a display take longest and use little of the processor:
# on four cores or more both trees' suites run side by side, each into a log
# of its own, build/asan with three quarters of the machine.
stage "build/asan: every C++ suite; build/tsan: the C++ suites without a display"
asan_ok=0 tsan_ok=0
if [ "$kiv_cores" -ge 4 ]; then
  run_labels build/asan 75 "${asan_labels[@]}" >build/asan/suites.log 2>&1 &
  asan_run=$!
  run_labels build/tsan 25 "${tsan_labels[@]}" >build/tsan/suites.log 2>&1 &
  tsan_run=$!
  wait $asan_run || asan_ok=1
  wait $tsan_run || tsan_ok=1
else
  run_labels build/asan 100 "${asan_labels[@]}" >build/asan/suites.log 2>&1 || asan_ok=1
  run_labels build/tsan 100 "${tsan_labels[@]}" >build/tsan/suites.log 2>&1 || tsan_ok=1
fi
# The whole log of a tree whose suites failed; otherwise CTest's summary.
for run in "build/asan $asan_ok" "build/tsan $tsan_ok"; do
  read -r tree failed <<<"$run"
  printf '\n--- %s\n' "$tree"
  if [ "$failed" -ne 0 ]; then
    status=1
    cat "$tree/suites.log"
  else
    sed -n '/tests passed, /,$p' "$tree/suites.log"
  fi
done
stage_done "sanitizer suites"

if [ -x tests/fuzz/run.sh ]; then
  stage "build/fuzz: the fuzz targets, ${fuzz_seconds} s each"
  # The fuzz runner picks its own sanitizer options.
  env -u ASAN_OPTIONS -u LSAN_OPTIONS tests/fuzz/run.sh build/fuzz "$fuzz_seconds" || status=1
  stage_done "fuzzing"
fi

printf '\n=== sanitizers and fuzzing: %d s, %s\n' $((SECONDS - began)) "$([ $status -eq 0 ] && echo passed || echo FAILED)"
exit $status
