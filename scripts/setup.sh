#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 and is quiet when
# everything is there already: Debian's packages, then the page's npm
# packages exactly as web/package-lock.json pins them.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config
  libglib2.0-dev libgtk-3-dev libwebkit2gtk-4.1-dev
  libbrotli-dev nlohmann-json3-dev libsodium-dev libcurl4-openssl-dev libarchive-dev
  libssl-dev ca-certificates
  libgtest-dev googletest libxtst-dev
  # The sanitizer trees and the fuzz targets (./test-hardened.sh, tests/fuzz):
  # clang with its sanitizer runtimes and libFuzzer; ninja for the trees.
  clang libclang-rt-14-dev ninja-build
  minisign
  # The package target: dpkg-deb and dpkg-shlibdeps, rpmbuild.
  dpkg-dev rpm
  # The packaging test: the linters, hardening-check, the man page's
  # renderer and a throw-away key that signs the .rpm files.
  lintian rpmlint devscripts man-db gpg
  webkit2gtk-driver xvfb xauth x11-utils
  # Screen checks of the end-to-end tests: grabs, a window manager and a
  # compositing manager to run the program under, and the windows' names
  # and geometry as the X server shows them.
  imagemagick openbox xcompmgr xdotool
  # The outline's folders and several kinds' icons are emoji.
  fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The page's toolchain needs Node.js 20.19 or later with npm.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "Node.js 20.19 or later and npm are needed (https://nodejs.org/)" >&2
  exit 1
fi
if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number);process.exit(a>20||(a===20&&b>=19)?0:1)'; then
  echo "Node.js $(node --version) is too old: 20.19 or later is needed" >&2
  exit 1
fi

stamp=web/node_modules/.kiv-lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s web/package-lock.json "$stamp"; then
  echo "Installing the page's npm packages"
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$stamp"
fi
