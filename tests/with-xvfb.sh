#!/usr/bin/env bash
# Runs a command on an X server of its own, with configuration, data and
# cache folders of its own, so that tests can run side by side and never
# touch the user's files.
set -uo pipefail

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kiv-xvfb.XXXXXX")
# -noreset: a server that resets when its last client goes refuses the
# next connection while it does.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Until the server names its display, or ends; at most a minute times
# KIV_TEST_TIME_SCALE, as every test's wait.
bound=$(awk -v s="${KIV_TEST_TIME_SCALE:-1}" 'BEGIN { s += 0; if (s <= 0) s = 1; print int(60 * s * 20) }')
for _ in $(seq "$bound"); do
  [ -s "$tmp/display" ] || ! kill -0 "$xvfb" 2>/dev/null && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$(head -n1 "$tmp/display")"
unset WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export NO_AT_BRIDGE=1 LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

"$@"
