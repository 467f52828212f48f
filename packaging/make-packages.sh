#!/usr/bin/env bash
# Makes the program's packages from one built executable: a .deb and an .rpm,
# each with its own stripped copy of the executable that records the
# package's kind, the desktop entry, the icon in the hicolor theme and the
# copyright file. The built executable itself is left as it is.
#
#   packaging/make-packages.sh --program <executable> --out <folder> --version <x.y.z>
#       --keys publisher|development [--test-build] [--allow-development-keys] [--kinds deb,rpm]
#
# --keys says whether the executable was built with the publisher's update
# and kind-signing keys; development keys (and test builds, which carry the
# automation path) are refused unless --allow-development-keys is given,
# which only the tests do.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
program="" out="" version="" keys="" test_build=0 allow_development=0 kinds="deb,rpm"
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --keys) keys="$2"; shift 2 ;;
    --kinds) kinds="$2"; shift 2 ;;
    --test-build) test_build=1; shift ;;
    --allow-development-keys) allow_development=1; shift ;;
    *) echo "make-packages: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$program" ] || [ -z "$out" ] || [ -z "$version" ] || [ -z "$keys" ]; then
  echo "usage: make-packages.sh --program <executable> --out <folder> --version <x.y.z> --keys publisher|development" >&2
  exit 2
fi

if [ "$allow_development" -eq 0 ]; then
  if [ "$keys" != publisher ]; then
    cat >&2 <<'EOF'
Refusing to make packages: this build has development keys, which must not ship.
Configure it with the publisher's keys:
  -DKIV_UPDATE_PUBKEY_FILE=<Minisign public key file of the update feed>
  -DKIV_KIND_SIGNING_KEY_FILE=<ECDSA P-256 private key (PEM) that signs element kinds>
(-DKIV_PACKAGE_DEVELOPMENT_KEYS=ON packages development keys, for tests only.)
EOF
    exit 1
  fi
  if [ "$test_build" -eq 1 ]; then
    echo "Refusing to make packages: this is a test build (KIV_TEST_BUILD=ON), which carries the automation path; configure a release build." >&2
    exit 1
  fi
fi

[ -x "$program" ] || { echo "make-packages: no executable at $program" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d "$out/.work.XXXXXX")"
trap 'rm -rf "$work"' EXIT

node "$source_dir/packaging/copyright.mjs" "$source_dir/web" "$version" "$work/copyright"
for size in 16 32 48 64 128 256; do
  node "$source_dir/tools/gen-icon.mjs" --png "$work/icons/${size}x${size}/apps/kiv-strovo.png" "$size"
done

# The tree that both package kinds share; <kind> goes into the executable's
# marker, the copyright file into <licence folder>.
stage() {
  local root="$1" kind="$2" licence_dir="$3"
  install -d "$root/usr/bin" "$root/usr/share/applications" "$root/$licence_dir"
  strip -o "$root/usr/bin/kiv-strovo" "$program"
  chmod 0755 "$root/usr/bin/kiv-strovo"
  node "$source_dir/tools/write-package-kind.mjs" "$root/usr/bin/kiv-strovo" "$kind"
  install -m 0644 "$source_dir/packaging/kiv-strovo.desktop" "$root/usr/share/applications/"
  install -m 0644 "$work/copyright" "$root/$licence_dir/copyright"
  mkdir -p "$root/usr/share/icons/hicolor"
  cp -r "$work/icons/." "$root/usr/share/icons/hicolor/"
  find "$root/usr/share" -type d -exec chmod 0755 {} + && find "$root/usr/share" -type f -exec chmod 0644 {} +
}

make_deb() {
  # dpkg-shlibdeps reads the package list from debian/control beside the tree.
  local top="$work/deb" root="$work/deb/debian/kiv-strovo"
  mkdir -p "$top/debian"
  printf 'Source: kiv-strovo\n\nPackage: kiv-strovo\nArchitecture: any\n' >"$top/debian/control"
  stage "$root" deb usr/share/doc/kiv-strovo
  local libraries
  if ! libraries="$(cd "$top" && dpkg-shlibdeps -O -edebian/kiv-strovo/usr/bin/kiv-strovo 2>"$work/shlibdeps.log" |
    sed -n 's/^shlibs:Depends=//p')" || [ -z "$libraries" ]; then
    cat "$work/shlibdeps.log" >&2
    echo "make-packages: dpkg-shlibdeps found no libraries" >&2
    exit 1
  fi
  local arch
  arch="$(dpkg --print-architecture)"
  install -d "$root/DEBIAN"
  (cd "$root" && find usr -type f -exec md5sum {} + | sort -k2) >"$root/DEBIAN/md5sums"
  sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" \
      -e "s|@INSTALLED_SIZE@|$(du -sk --exclude=DEBIAN "$root" | cut -f1)|" \
      -e "s|@DEPENDS@|$libraries, fonts-noto-color-emoji|" \
      "$source_dir/packaging/control.in" >"$root/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$root" "$out/kiv-strovo_${version}_${arch}.deb" >/dev/null
  echo "$out/kiv-strovo_${version}_${arch}.deb"
}

make_rpm() {
  local root="$work/rpm/root"
  stage "$root" rpm usr/share/licenses/kiv-strovo
  mkdir -p "$work/rpm/top"
  sed -e "s|@VERSION@|$version|" -e "s|@STAGE@|$root|" "$source_dir/packaging/kiv-strovo.spec.in" >"$work/rpm/kiv-strovo.spec"
  rpmbuild -bb --quiet \
    --define "_topdir $work/rpm/top" \
    --define "_rpmdir $out" \
    --define "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm" \
    "$work/rpm/kiv-strovo.spec" >/dev/null
  ls "$out"/kiv-strovo-"$version"-1.*.rpm
}

IFS=',' read -r -a wanted <<<"$kinds"
for kind in "${wanted[@]}"; do
  case "$kind" in
    deb) make_deb ;;
    rpm) make_rpm ;;
    *) echo "make-packages: no package kind $kind (deb, rpm)" >&2; exit 2 ;;
  esac
done
