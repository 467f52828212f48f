#!/usr/bin/env bash
# Configures a build tree with the test option:
#   scripts/configure-test-tree.sh <build dir> [cmake settings...]
# The start-up update check of the program under test asks a loopback port
# where nothing listens: it fails at once, before any page listens.
# Its page posts new kinds to a loopback signing service on a port of this
# worktree's own, which the kind tests start with the build's key.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$1
shift
signing_port=$((40000 + $(pwd | cksum | cut -d' ' -f1) % 20000))
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TEST_BUILD=ON \
  -DKIV_UPDATE_ENDPOINT=https://127.0.0.1:9/public/releases/latest.json \
  -DKIV_SIGNING_SERVICE_URL="http://127.0.0.1:${signing_port}" "$@" >/dev/null
