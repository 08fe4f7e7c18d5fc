#!/bin/sh
# Two packaging builds of the same sources in two different folders, with
# SOURCE_DATE_EPOCH set (the latest commit's time), give byte-identical
# programs (debug information included) and .deb files.
#   reproducible_test.sh [SOURCE_DIR [WORK_DIR]]
# CMake options for both builds may follow in VXBULLET_REPRO_OPTIONS, e.g.
# -DCMAKE_TOOLCHAIN_FILE=... for a cross build.
set -eu
source=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=${2:-$(mktemp -d)}
jobs=${JOBS:-8}
mkdir -p "$work"
work=$(cd "$work" && pwd)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH

# The same files in folders of different names and depths; the tracked
# files of the work tree, so that uncommitted edits are built too.
copy_sources() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$source" && git ls-files -z --cached | tar --null -T - -cf -) | tar -xf - -C "$1"
}
first=$work/one/vxbullet
second=$work/second-build/deeper/src
copy_sources "$first"
copy_sources "$second"

build() {
  # shellcheck disable=SC2086
  (cd "$1" && cmake --preset package -DVXBULLET_TESTS=OFF ${VXBULLET_REPRO_OPTIONS:-} >"$1.configure.log" 2>&1 &&
    cmake --build --preset package -j"$jobs" >"$1.build.log" 2>&1 &&
    cd build-package && cpack -G DEB -B "$1.deb" >"$1.cpack.log" 2>&1) ||
    { cat "$1".*.log >&2; echo "FAIL: the build in $1" >&2; exit 1; }
}
build "$first"
build "$second"

status=0
for program in vxbullet vxscores src/preview/vxpreview; do
  [ -f "$first/build-package/$program" ] || continue
  cmp "$first/build-package/$program" "$second/build-package/$program" ||
    { echo "FAIL: $program differs between the two builds" >&2; status=1; }
done
deb=$(basename "$(ls "$first.deb"/*.deb)")
cmp "$first.deb/$deb" "$second.deb/$deb" || { echo "FAIL: $deb differs between the two builds" >&2; status=1; }
if [ $status -eq 0 ]; then
  echo "two builds in $first and $second: programs and $deb identical"
  [ -n "${2:-}" ] || rm -rf "$work"
fi
exit $status
