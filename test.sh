#!/usr/bin/env bash
# Sets the machine up, builds the program with its test option and runs
# every suite: C++, the page's unit tests and the end-to-end tests, each
# under an X server of its own. The build and CTest take as many jobs as the
# cores and the memory allow; the tests on a display are scheduled by what
# they take (tests/capacity.sh). KIV_TEST_TIME_SCALE (default 1) multiplies
# every test's bounds on its waits, for a machine slower than these allow for.
set -euo pipefail
cd "$(dirname "$0")"
source tests/capacity.sh
kiv_capacity_line
scripts/setup.sh
scripts/configure-test-tree.sh build/test
cmake --build build/test -j"$kiv_build_jobs"
kiv_resource_spec build/test/ctest-resources.json
ctest --test-dir build/test --output-on-failure -j"$kiv_test_jobs" \
  --resource-spec-file "$PWD/build/test/ctest-resources.json" "$@"
