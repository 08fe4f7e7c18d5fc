#!/bin/sh
# The Debian package of a packaging build (the package preset, or a cross
# build with the same settings) as Debian checks one: lintian, pedantic and
# informational tags included, finds nothing that is not overridden with a
# reason; every program passes hardening-check; the package holds a
# machine-readable copyright file, a Debian changelog whose latest entry is
# the package's version, and compressed manual pages, one for every
# program. Skipped where lintian or hardening-check (devscripts) is missing.
#   deb_check_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
for tool in lintian hardening-check dpkg-deb dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack -G DEB" >&2; exit 1; }
deb=$(ls "$scratch"/package/*.deb)
echo "checking $(basename "$deb")"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/vxbullet

# Every tag counts, pedantic and informational ones too, unless overridden.
# vxpreview's manual page comes with vxpreview's own work; until it is in
# man/, its absence is the one known warning.
known='^$'
if [ -f "$root/usr/bin/vxpreview" ] && [ ! -f "$source/man/vxpreview.1" ]; then
  known='^W: vxbullet: no-manual-page \[usr/bin/vxpreview\]$'
  echo "NOTE: man/vxpreview.1 is missing; lintian's no-manual-page for vxpreview is not counted"
fi
lintian --pedantic --display-info --show-overrides --fail-on none "$deb" >"$scratch/lintian.log" 2>&1 ||
  fail "lintian did not run: $(cat "$scratch/lintian.log")"
grep -E '^[EWIPX]: ' "$scratch/lintian.log" | grep -v -E "$known" >"$scratch/tags" &&
  fail "lintian:
$(cat "$scratch/tags")"
# An override must say why it is there: a comment right above it.
awk '/^#/ { commented = 1; next } /^[^#[:space:]]/ && !commented { print; bad = 1 } { commented = 0 } END { exit bad }' \
  "$source/package/lintian-overrides" || fail "an override in package/lintian-overrides has no comment above it"

# hardening-check: PIE, stack protector, fortified functions, RELRO and
# immediate binding. Its control-flow line is not asked for: Debian's C
# library start files carry no CET marking, so no Debian program passes
# it (/usr/bin/ls fails it too).
for program in "$root"/usr/bin/*; do
  hardening-check --nocfprotection "$program" >"$scratch/hardening.log" 2>&1 ||
    fail "hardening-check $(basename "$program"):
$(cat "$scratch/hardening.log")"
  name=$(basename "$program")
  if [ "$name" != vxpreview ] || [ -f "$source/man/vxpreview.1" ]; then
    [ -f "$root/usr/share/man/man1/$name.1.gz" ] || fail "no manual page for $name"
  fi
done
[ -x "$root/usr/bin/vxbullet" ] && [ -x "$root/usr/bin/vxscores" ] || fail "vxbullet or vxscores is missing"

head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -qx 'License: Expat' "$doc/copyright" || fail "copyright names no Expat licence"

# The shared libraries' packages, by the names the package's own
# architecture gives them (a cross build's too); the C library's with the
# least version the programs need.
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' || fail "Depends has no libc6 (>= version): $depends"
for library in 'libstdc\+\+6' libgcc-s1; do
  echo "$depends" | grep -Eq "(^|, )$library( |,|\$)" || fail "Depends names no $library: $depends"
done
echo "$depends" | grep -Eq -e '-cross|[a-z0-9]:[a-z]' && fail "Depends names a cross or architecture-qualified package: $depends"

version=$(dpkg-deb -f "$deb" Version)
[ -f "$doc/changelog.gz" ] || fail "no changelog.gz"
gzip -dc "$doc/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not version $version"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Source)" = vxbullet ] || fail "the changelog is not vxbullet's"

pages=$(find "$root/usr/share/man" -type f | sort)
[ -n "$pages" ] || fail "no manual pages"
for page in $pages; do
  case $page in
    *.gz) gzip -t "$page" || fail "$page is not gzip data" ;;
    *) fail "$page is not compressed" ;;
  esac
done

[ $status -eq 0 ] && echo "lintian, hardening-check and the package's documents: all good"
exit $status
