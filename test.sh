#!/usr/bin/env bash
# Sets the machine up, builds the program with its test option and runs
# every suite: C++, the page's unit tests and the end-to-end tests, each
# under an X server of its own.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The start-up update check of the program under test asks a loopback port
# where nothing listens: it fails at once, before any page listens.
# Its page posts new kinds to a loopback signing service on a port of this
# worktree's own, which the kind tests start with the build's key.
signing_port=$((40000 + $(pwd | cksum | cut -d' ' -f1) % 20000))
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TEST_BUILD=ON \
  -DKIV_UPDATE_ENDPOINT=https://127.0.0.1:9/public/releases/latest.json \
  -DKIV_SIGNING_SERVICE_URL="http://127.0.0.1:${signing_port}" >/dev/null
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)" "$@"
