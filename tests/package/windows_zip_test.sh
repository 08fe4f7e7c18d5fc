#!/bin/sh
# The Windows ZIP, vxbullet-VERSION-win64.zip, holds the two programs, the
# documents and manual pages, and the examples with CR LF text; unpacked,
# its vxbullet.exe runs on its examples (under wine) and writes the screen
# files the POSIX build writes from the LF configuration, and its
# vxscores.exe shows the example list file as the CSV it was made from.
#   windows_zip_test.sh BUILD_DIR SOURCE_DIR EMULATOR [POSIX_PROGRAM]
set -eu
build=$1
source=$2
emulator=$3
posix=${4:-}
[ -n "$emulator" ] || { echo "SKIP: no wine to run the programs with"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack -G ZIP" >&2; exit 1; }
version=$(sed -n 's/^project(vxbullet VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name=vxbullet-$version-win64
[ -f "$scratch/package/$name.zip" ] || { ls "$scratch/package" >&2; echo "FAIL: no $name.zip" >&2; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$scratch/package/$name.zip")
top=$scratch/unpacked/$name

for file in vxbullet.exe vxscores.exe README.txt LICENSE.txt NEWS.txt doc/sysop-guide.txt \
    doc/vxbullet.1.html doc/vxbullet.cfg.5.html doc/vxscores.1.html \
    examples/VXBULLET.CFG examples/VALLTIME.DAT examples/VEXO.MB4 examples/VEXO.SCR \
    examples/GAMEHIGH.DAT examples/VEXO.SCR.csv; do
  [ -s "$top/$file" ] || fail "$name.zip has no $file"
done

# Every line of the text files ends in CR LF, and the text is the source's.
cr=$(printf '\r')
for pair in README.txt:package/windows/README.txt LICENSE.txt:LICENSE \
    examples/VXBULLET.CFG:examples/VXBULLET.CFG \
    examples/VEXO.SCR.csv:examples/VEXO.SCR.csv; do
  packed=$top/${pair%%:*}
  original=$source/${pair#*:}
  [ -f "$packed" ] || continue
  lines=$(grep -c '' "$packed")
  crlf=$(grep -c "$cr\$" "$packed" || true)
  [ "$lines" -eq "$crlf" ] || fail "${pair%%:*}: $crlf of $lines lines end in CR LF"
  tr -d '\r' <"$packed" | cmp -s - "$original" || fail "${pair%%:*} is not ${pair#*:} with CR LF"
done
# The guide without what only a POSIX system has, CR LF too; neither it
# nor README.txt names a POSIX command or a file the ZIP lacks.
lines=$(grep -c '' "$top/doc/sysop-guide.txt")
crlf=$(grep -c "$cr\$" "$top/doc/sysop-guide.txt" || true)
[ "$lines" -eq "$crlf" ] || fail "doc/sysop-guide.txt: $crlf of $lines lines end in CR LF"
sh "$source/tests/package/windows_texts_test.sh" "$source" "$top" || fail "the ZIP's texts"
grep -q '<title>VXBULLET(1)</title>' "$top/doc/vxbullet.1.html" || fail "doc/vxbullet.1.html is not the manual page"
grep -q 'href="vxbullet.cfg.5.html"' "$top/doc/vxbullet.1.html" || fail "doc/vxbullet.1.html does not link vxbullet.cfg.5.html"

# The programs, from the unpacked folder, on its examples.
(cd "$top/examples" && $emulator ../vxbullet.exe VXBULLET.CFG </dev/null >"$scratch/run.log" 2>&1) ||
  fail "vxbullet.exe VXBULLET.CFG: $(cat "$scratch/run.log")"
for screen in vxbullet.ans vxbullet.msg vxbullet.rip; do
  [ -s "$top/examples/$screen" ] || fail "vxbullet.exe wrote no $screen"
done
if [ -n "$posix" ] && [ -x "$posix" ]; then
  mkdir "$scratch/posix"
  cp "$source"/examples/*.DAT "$source"/examples/*.MB4 "$source"/examples/*.SCR "$source"/examples/*.CFG "$scratch/posix"
  (cd "$scratch/posix" && "$posix" VXBULLET.CFG </dev/null >/dev/null 2>&1) || fail "the POSIX build failed on the examples"
  for screen in vxbullet.ans vxbullet.msg vxbullet.rip; do
    cmp -s "$scratch/posix/$screen" "$top/examples/$screen" ||
      fail "$screen from the CR LF configuration differs from the POSIX build's"
  done
else
  echo "NOTE: no POSIX build given; the screen files are not compared"
fi
(cd "$top/examples" && $emulator ../vxscores.exe --csv VEXO.SCR </dev/null >"$scratch/VEXO.SCR.csv" 2>"$scratch/vxscores.log") ||
  fail "vxscores.exe --csv VEXO.SCR: $(cat "$scratch/vxscores.log")"
cmp -s "$scratch/VEXO.SCR.csv" "$source/examples/VEXO.SCR.csv" ||
  fail "vxscores.exe --csv VEXO.SCR is not examples/VEXO.SCR.csv"

[ $status -eq 0 ] && echo "$name.zip: contents, CR LF text and the programs on its examples: all good"
exit $status
