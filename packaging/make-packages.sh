#!/usr/bin/env bash
# Makes the program's packages from one built executable: a .deb and an .rpm,
# each with its own stripped copy of the executable that records the
# package's kind, the desktop entry, the icon in the hicolor theme, the
# manual page, the changelog and the copyright file; and beside each its
# debug symbols (kiv-strovo-dbgsym .deb, kiv-strovo-debuginfo .rpm), read
# from the executable by its build id. The built executable itself is left as
# it is.
#
#   packaging/make-packages.sh --program <executable> --out <folder> --version <x.y.z>
#       --keys publisher|development --update-endpoint <url> --signing-service <url>
#       --bundled-packages <list.json> [--page-from-build] [--test-build]
#       [--allow-development-keys] [--kinds deb,rpm]
#
# --keys says whether the executable was built with the publisher's update
# and kind-signing keys. Development keys, update feeds and signing services
# that are not a publisher's (not https, loopback, under .example), pages
# taken from another build tree and test builds (which carry the automation
# path) are refused unless --allow-development-keys is given, which only the
# tests do. --bundled-packages is the page build's list of the npm packages
# in the page, which the copyright file names.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
program="" out="" version="" keys="" update_endpoint="" signing_service="" bundled=""
page_from_build=0 test_build=0 allow_development=0 kinds="deb,rpm"
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --keys) keys="$2"; shift 2 ;;
    --update-endpoint) update_endpoint="$2"; shift 2 ;;
    --signing-service) signing_service="$2"; shift 2 ;;
    --bundled-packages) bundled="$2"; shift 2 ;;
    --kinds) kinds="$2"; shift 2 ;;
    --page-from-build) page_from_build=1; shift ;;
    --test-build) test_build=1; shift ;;
    --allow-development-keys) allow_development=1; shift ;;
    *) echo "make-packages: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$program" ] || [ -z "$out" ] || [ -z "$version" ] || [ -z "$keys" ] ||
   [ -z "$update_endpoint" ] || [ -z "$signing_service" ] || [ -z "$bundled" ]; then
  echo "usage: make-packages.sh --program <executable> --out <folder> --version <x.y.z> --keys publisher|development" \
       "--update-endpoint <url> --signing-service <url> --bundled-packages <list.json>" >&2
  exit 2
fi

if [ "$allow_development" -eq 0 ]; then
  refusals=()
  if [ "$keys" != publisher ]; then
    refusals+=("This build has development keys, which must not ship. Configure it with the publisher's keys:
  -DKIV_UPDATE_PUBKEY_FILE=<Minisign public key file of the update feed>
  -DKIV_KIND_SIGNING_KEY_FILE=<ECDSA P-256 private key (PEM) that signs element kinds>")
  fi
  hosts="$(node "$here/publisher-hosts.mjs" "KIV_UPDATE_ENDPOINT=$update_endpoint" \
    "KIV_SIGNING_SERVICE_URL=$signing_service")"
  if [ -n "$hosts" ]; then
    refusals+=("The installed program would reach a host that is not the publisher's:
$(sed 's/^/  /' <<<"$hosts")
Configure the publisher's https addresses (-DKIV_UPDATE_ENDPOINT=https://<update host>/public/releases/latest.json,
-DKIV_SIGNING_SERVICE_URL=https://<signing host>).")
  fi
  if [ "$page_from_build" -eq 1 ]; then
    refusals+=("The page comes from another build tree (KIV_PAGE_FROM_BUILD), with that tree's kind key and signing service; build the page in this tree.")
  fi
  if [ "$test_build" -eq 1 ]; then
    refusals+=("This is a test build (KIV_TEST_BUILD=ON), which carries the automation path; configure a release build.")
  fi
  if [ ${#refusals[@]} -gt 0 ]; then
    {
      echo "Refusing to make packages:"
      for r in "${refusals[@]}"; do printf '%s\n' "$r"; done
      echo "(-DKIV_PACKAGE_DEVELOPMENT_KEYS=ON packages development keys and hosts, for tests only.)"
    } >&2
    exit 1
  fi
fi

[ -x "$program" ] || { echo "make-packages: no executable at $program" >&2; exit 1; }
[ -f "$bundled" ] || { echo "make-packages: no list of the page's packages at $bundled" >&2; exit 1; }
changelog="$source_dir/packaging/changelog"
logged="$(dpkg-parsechangelog -l "$changelog" -S Version)"
if [ "$logged" != "$version" ]; then
  echo "make-packages: the latest entry of packaging/changelog is for $logged; add one for $version" >&2
  exit 1
fi
build_id="$(readelf -n "$program" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p')"
if [ -z "$build_id" ]; then
  echo "make-packages: $program has no build id, so its debug symbols could not be found" >&2
  exit 1
fi
debug_file="usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"

mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d "$out/.work.XXXXXX")"
trap 'rm -rf "$work"' EXIT

node "$here/copyright.mjs" --version "$version" --bundled "$bundled" \
  --compiled-in "$here/compiled-in.json" --out "$work/copyright" --spdx-out "$work/licence"
for size in 16 32 48 64 128 256; do
  node "$source_dir/tools/gen-icon.mjs" --png "$work/icons/${size}x${size}/apps/kiv-strovo.png" "$size"
done
changelog_date="$(date -u -d "@$(dpkg-parsechangelog -l "$changelog" -S Timestamp)" +%F)"
sed -e "s|@VERSION@|$version|" -e "s|@DATE@|$changelog_date|" "$here/kiv-strovo.1.in" | gzip -9n >"$work/kiv-strovo.1.gz"
objcopy --only-keep-debug --compress-debug-sections=zlib "$program" "$work/kiv-strovo.debug"
chmod 0644 "$work/kiv-strovo.debug"

# The tree that both package kinds share; <kind> goes into the executable's
# marker, the copyright file into <licence folder>.
stage() {
  local root="$1" kind="$2" licence_dir="$3"
  install -d "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/man/man1" \
    "$root/usr/share/doc/kiv-strovo" "$root/$licence_dir"
  strip --remove-section=.comment --remove-section=.note -o "$root/usr/bin/kiv-strovo" "$program"
  chmod 0755 "$root/usr/bin/kiv-strovo"
  node "$source_dir/tools/write-package-kind.mjs" "$root/usr/bin/kiv-strovo" "$kind"
  install -m 0644 "$here/kiv-strovo.desktop" "$root/usr/share/applications/"
  install -m 0644 "$work/kiv-strovo.1.gz" "$root/usr/share/man/man1/"
  install -m 0644 "$work/copyright" "$root/$licence_dir/copyright"
  mkdir -p "$root/usr/share/icons/hicolor"
  cp -r "$work/icons/." "$root/usr/share/icons/hicolor/"
  find "$root/usr/share" -type d -exec chmod 0755 {} + && find "$root/usr/share" -type f -exec chmod 0644 {} +
}

# The debug symbols' tree, under the executable's build id.
stage_debug() {
  local root="$1"
  install -d "$root/$(dirname "$debug_file")"
  install -m 0644 "$work/kiv-strovo.debug" "$root/$debug_file"
}

# Builds one .deb from a staged tree and its control template.
build_deb() {
  local root="$1" template="$2" depends="$3" arch="$4" file="$5"
  install -d "$root/DEBIAN"
  (cd "$root" && find usr -type f -exec md5sum {} + | sort -k2) >"$root/DEBIAN/md5sums"
  sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@BUILD_ID@|$build_id|" \
      -e "s|@INSTALLED_SIZE@|$(du -sk --exclude=DEBIAN "$root" | cut -f1)|" \
      -e "s|@DEPENDS@|$depends|" "$template" >"$root/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$root" "$file" >/dev/null
  echo "$file"
}

make_deb() {
  # dpkg-shlibdeps reads the package list from debian/control beside the tree.
  local top="$work/deb" root="$work/deb/debian/kiv-strovo"
  mkdir -p "$top/debian"
  printf 'Source: kiv-strovo\n\nPackage: kiv-strovo\nArchitecture: any\n' >"$top/debian/control"
  stage "$root" deb usr/share/doc/kiv-strovo
  gzip -9nc "$changelog" >"$root/usr/share/doc/kiv-strovo/changelog.gz"
  chmod 0644 "$root/usr/share/doc/kiv-strovo/changelog.gz"
  local libraries
  if ! libraries="$(cd "$top" && dpkg-shlibdeps -O -edebian/kiv-strovo/usr/bin/kiv-strovo 2>"$work/shlibdeps.log" |
    sed -n 's/^shlibs:Depends=//p')" || [ -z "$libraries" ]; then
    cat "$work/shlibdeps.log" >&2
    echo "make-packages: dpkg-shlibdeps found no libraries" >&2
    exit 1
  fi
  local arch
  arch="$(dpkg --print-architecture)"
  build_deb "$root" "$here/control.in" "$libraries, fonts-noto-color-emoji" "$arch" \
    "$out/kiv-strovo_${version}_${arch}.deb"

  # The debug symbols' package points its documentation at the program's.
  local dbg="$work/deb/debian/kiv-strovo-dbgsym"
  stage_debug "$dbg"
  install -d "$dbg/usr/share/doc"
  ln -s kiv-strovo "$dbg/usr/share/doc/kiv-strovo-dbgsym"
  build_deb "$dbg" "$here/control-dbgsym.in" "" "$arch" "$out/kiv-strovo-dbgsym_${version}_${arch}.deb"
}

# The spec's changelog, from the Debian changelog's entries.
rpm_changelog() {
  awk '
    /^[a-z0-9][^ ]* \(/ { match($0, /\([^)]*\)/); ver = substr($0, RSTART + 1, RLENGTH - 2); n = 0; next }
    /^  \* / { items[++n] = "- " substr($0, 5); next }
    /^    [^ ]/ { items[n] = items[n] "\n  " substr($0, 5); next }
    /^ -- / {
      line = substr($0, 5); at = index(line, ">  ")
      who = substr(line, 1, at); split(substr(line, at + 3), d, /[ ,]+/)
      printf "%s* %s %s %s %s %s - %s-1\n", (entries++ ? "\n" : ""), d[1], d[3], d[2], d[4], who, ver
      for (i = 1; i <= n; i++) print items[i]
    }' "$changelog"
}

make_rpm() {
  local root="$work/rpm/root"
  stage "$root" rpm usr/share/licenses/kiv-strovo
  install -m 0644 "$changelog" "$root/usr/share/doc/kiv-strovo/changelog"
  stage_debug "$root"
  mkdir -p "$work/rpm/top"
  rpm_changelog >"$work/rpm/changelog"
  sed -e "s|@VERSION@|$version|" -e "s|@STAGE@|$root|" -e "s|@LICENSE@|$(cat "$work/licence")|" \
      -e "/@CHANGELOG@/{r $work/rpm/changelog" -e "d}" \
      "$here/kiv-strovo.spec.in" >"$work/rpm/kiv-strovo.spec"
  rpmbuild -bb --quiet \
    --define "_topdir $work/rpm/top" \
    --define "_rpmdir $out" \
    --define "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm" \
    "$work/rpm/kiv-strovo.spec" >/dev/null
  ls "$out"/kiv-strovo-"$version"-1.*.rpm "$out"/kiv-strovo-debuginfo-"$version"-1.*.rpm
}

IFS=',' read -r -a wanted <<<"$kinds"
for kind in "${wanted[@]}"; do
  case "$kind" in
    deb) make_deb ;;
    rpm) make_rpm ;;
    *) echo "make-packages: no package kind $kind (deb, rpm)" >&2; exit 2 ;;
  esac
done
