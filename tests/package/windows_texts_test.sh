#!/bin/sh
# The texts of the Windows ZIP speak to a Windows sysop: README.txt and
# the sysop's guide name no command of a POSIX system, and README.txt
# names only files and manual pages that the ZIP holds.
#   windows_texts_test.sh SOURCE_DIR [UNPACKED_ZIP_DIR]
# Without the unpacked ZIP, the guide is made from the source as the ZIP's
# build makes it.
set -eu
source=$1
top=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

if [ -n "$top" ]; then
  readme=$top/README.txt
  guide=$top/doc/sysop-guide.txt
else
  readme=$source/package/windows/README.txt
  guide=$scratch/sysop-guide.txt
  cmake -DIN="$source/docs/sysop-guide.md" -DOUT="$guide" -P "$source/cmake/windows-guide.cmake" ||
    { echo "FAIL: cmake/windows-guide.cmake" >&2; exit 1; }
fi

# Whole words of commands and places that only a POSIX system has.
posix_words='apt|apt-get|dpkg|sudo|cron|crontab|runuser|systemd|systemctl|setsid|chown|chmod|mkfifo|ln -s|/usr/[a-z]+|/srv/[a-z]+|/etc/[a-z]+|\$ cd|\$EDITOR|~/'
for text in "$readme" "$guide"; do
  tr -d '\r' <"$text" >"$scratch/text"
  found=$(grep -n -w -E "$posix_words" "$scratch/text" || true)
  [ -z "$found" ] || fail "$(basename "$text") names POSIX commands:
$found"
done
# The guide keeps what a Windows sysop needs, and lists no section it left out.
tr -d '\r' <"$guide" >"$scratch/guide"
for heading in "## Configure" "## Point the BBS at the files" "## Windows" "## Troubleshooting"; do
  grep -q -x "$heading" "$scratch/guide" || fail "the guide has no \"$heading\""
done
for gone in "## Schedule" "## Preview and web" "(#schedule)" "(#preview-and-web)" "not on Windows" "vxpreview --"; do
  ! grep -q -F -- "$gone" "$scratch/guide" || fail "the guide still has \"$gone\""
done
# Neither text names vxpreview (the ZIP lacks it), and every file either
# names as doc\NAME or examples\NAME (or with a /) is one the ZIP holds,
# as is every manual page named as NAME(N).
tr -d '\r' <"$readme" >"$scratch/readme"
for text in readme guide; do
  shown=$(basename "$([ $text = readme ] && echo "$readme" || echo "$guide")")
  ! grep -q -i vxpreview "$scratch/$text" || fail "$shown names vxpreview, which the ZIP lacks:
$(grep -n -i vxpreview "$scratch/$text")"
  for name in $(grep -o -E '(doc|examples)[\\/][A-Za-z0-9._-]+' "$scratch/$text" | tr '\\' / | sort -u); do
    case "$name" in
      doc/sysop-guide.txt | doc/vxbullet.1.html | doc/vxbullet.cfg.5.html | doc/vxscores.1.html | \
        examples/VXBULLET.CFG | examples/VALLTIME.DAT | examples/VEXO.MB4 | examples/VEXO.SCR | \
        examples/GAMEHIGH.DAT | examples/VALLTIME.DAT.csv | examples/VEXO.MB4.csv | \
        examples/VEXO.SCR.csv | examples/GAMEHIGH.DAT.csv) ;;
      *) fail "$shown names $name, which the ZIP does not hold" ;;
    esac
    if [ -n "$top" ]; then
      [ -f "$top/$name" ] || fail "$shown names $name, which the ZIP does not hold"
    fi
  done
  for page in $(grep -o -E '[A-Za-z0-9._-]+\([1-8]\)' "$scratch/$text" | sort -u); do
    case "$page" in
      'vxbullet(1)' | 'vxbullet.cfg(5)' | 'vxscores(1)') ;;
      *) fail "$shown names the manual page $page, which the ZIP does not hold" ;;
    esac
  done
done
[ $status -eq 0 ] && echo "the Windows texts name no POSIX command and no file the ZIP lacks"
exit $status
