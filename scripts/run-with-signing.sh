#!/usr/bin/env bash
# run-with-signing.sh BUILD_DIR [ARG...]: starts the program of a build tree
# with ARGs. When the build's page posts new kinds to a loopback address (a
# development build, as ./run.sh makes it), the local signing service is
# started there first with the build's kind key, and stopped when the
# program ends. A build for another host runs the program alone.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cache="$build/CMakeCache.txt"
program="$build/src/kiv-strovo"
url=$(sed -n 's/^KIV_SIGNING_SERVICE_URL:[A-Z]*=//p' "$cache")
key=$(sed -n 's/^KIV_KIND_KEY_FILE:INTERNAL=//p' "$cache")
port=$(printf '%s\n' "$url" | sed -n 's#^http://127\.0\.0\.1:\([0-9][0-9]*\)/*$#\1#p')
if [ -z "$port" ]; then
  exec "$program" "$@"
fi

ready=$(mktemp)
# The service reads its standard input from a pipe whose only writer, once
# the program has started, is the program: when the program ends, however it
# or this script ended, the pipe closes and the service stops.
exec {lifeline}> >(exec node "$here/tools/signing-service/server.mjs" --key "$key" --port "$port" --until-input-ends >"$ready")
service=$!
program_pid=
stop() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  kill "$service" 2>/dev/null || true
  rm -f "$ready"
}
trap stop EXIT
trap 'exit 130' INT TERM
for _ in $(seq 50); do
  [ -s "$ready" ] && break
  kill -0 "$service" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$ready" ]; then
  echo "The local signing service did not start on port $port: creating kinds will fail." >&2
fi

# In the background, so that a signal to this script reaches the trap at once.
"$program" "$@" &
program_pid=$!
exec {lifeline}>&-
status=0
wait "$program_pid" || status=$?
program_pid=
exit "$status"
