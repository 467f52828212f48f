#!/usr/bin/env bash
# Sets the machine up, builds the program with its test option and runs
# every suite: C++, the page's unit tests and the end-to-end tests, each
# under an X server of its own.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/configure-test-tree.sh build/test
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)" "$@"
