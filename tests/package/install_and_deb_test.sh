#!/bin/sh
# The install tree holds the programs, the manual pages (compressed), the
# documentation with the Debian copyright and changelog, and the examples,
# both with --prefix and with DESTDIR; the .deb installs into a scratch
# root and its vxbullet runs.
#   install_and_deb_test.sh BUILD_DIR
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expected_files="
bin/vxbullet
bin/vxscores
share/man/man1/vxbullet.1.gz
share/man/man1/vxscores.1.gz
share/man/man5/vxbullet.cfg.5.gz
share/doc/vxbullet/README.md
share/doc/vxbullet/docs/sysop-guide.md
share/doc/vxbullet/NEWS
share/doc/vxbullet/changelog.gz
share/doc/vxbullet/copyright
share/doc/vxbullet/examples/VXBULLET.CFG
share/doc/vxbullet/examples/VALLTIME.DAT
share/doc/vxbullet/examples/VALLTIME.DAT.csv
share/doc/vxbullet/examples/VEXO.MB4
share/doc/vxbullet/examples/VEXO.MB4.csv
share/doc/vxbullet/examples/VEXO.SCR
share/doc/vxbullet/examples/VEXO.SCR.csv
share/doc/vxbullet/examples/GAMEHIGH.DAT
share/doc/vxbullet/examples/GAMEHIGH.DAT.csv
share/doc/vxbullet/examples/make-scores
share/doc/vxbullet/examples/systemd/vxbullet.service
share/doc/vxbullet/examples/systemd/vxbullet.timer
share/doc/vxbullet/examples/systemd/vxbullet.path"
# vxpreview where this build has it.
if [ -x "$build/src/preview/vxpreview" ]; then
  expected_files="$expected_files
bin/vxpreview
share/man/man1/vxpreview.1.gz"
fi

check_tree() {
  for file in $expected_files; do
    [ -f "$1/$file" ] || fail "$1/$file is missing"
  done
  for program in bin/vxbullet bin/vxscores share/doc/vxbullet/examples/make-scores; do
    [ -x "$1/$program" ] || fail "$1/$program is not executable"
  done
}

# The installed program answers without a terminal.
check_version() {
  version=$(setsid -w "$1" --version </dev/null | head -n 1)
  [ "$version" = "vxbullet 1.10" ] || fail "$1 --version printed '$version'"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix"
check_version "$scratch/prefix/bin/vxbullet"

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR="$scratch/destdir" cmake --install "$build" >/dev/null
check_tree "$scratch/destdir$prefix"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$scratch"/package/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = vxbullet ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.10 ] || fail "package version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer field"
dpkg-deb -f "$deb" Description | grep -q "score files" || fail "no Description"
# The systemd units are examples only: nothing is installed where systemd
# would load it.
! dpkg-deb -c "$deb" | grep -E '\./(etc|lib|usr/lib)/systemd/' || fail "the package installs a systemd unit"
# Computed from the programs' shared libraries, so the C library is there.
dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "Depends lacks libc6: $(dpkg-deb -f "$deb" Depends)"

# dpkg -i into a scratch root of its own; the libraries the package depends
# on are the host's, not in that root, hence --force-depends.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless -i "$deb" \
  >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i"; }
check_tree "$root/usr"
check_version "$root/usr/bin/vxbullet"
echo "install tree, DESTDIR tree and .deb: all good"
