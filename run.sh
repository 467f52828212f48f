#!/usr/bin/env bash
# Sets the machine up, builds the program and starts it.
#
# Built-in kinds are signed with a development key made in the build tree,
# so new kinds must be signed with that key too: this build's page posts them
# to the local signing service on a fixed loopback port (KIV_SIGNING_PORT,
# 47615 unless set), which runs while the program runs. A release for
# publishing is built with cmake directly, with the publisher's
# KIV_SIGNING_SERVICE_URL and KIV_KIND_SIGNING_KEY_FILE.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF \
  -DKIV_SIGNING_SERVICE_URL="http://127.0.0.1:${KIV_SIGNING_PORT:-47615}" >/dev/null
cmake --build build/release -j"$(nproc)"
exec scripts/run-with-signing.sh build/release "$@"
