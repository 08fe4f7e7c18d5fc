#!/bin/sh
# Lints the manual pages as a reader sees them: each page rendered by
# mandoc -T ascii, bold and underline taken out. mandoc -T lint accepts an
# .Pa that lost its argument (".Pa ." takes the lone dot as punctuation),
# and the page then shows .Pa's default, "~", in the path's place. So a
# "~" must not show more often in the rendered page than the page's source
# holds it. (.Ar's default, "file ...", is the usual way to write a
# synopsis, and is left alone.) And no roff escape may show as text (one
# written twice, as in "\\&").
# Exit 77 (skipped) where mandoc is missing.
command -v mandoc >/dev/null || { echo 'mandoc is not installed'; exit 77; }

count() {  # count TEXT FILE: how many times TEXT occurs in FILE
  grep -o -F -e "$1" "$2" | wc -l
}

status=0
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
for page in "$@"; do
  name=$(basename "$page")
  if ! mandoc -T ascii "$page" >"$tmp/raw" 2>"$tmp/err"; then
    echo "$name: mandoc cannot render it:"; cat "$tmp/err"; status=1; continue
  fi
  # Overstrikes: "c BS c" is bold, "_ BS c" underlined.
  LC_ALL=C sed 's/.\x08//g' "$tmp/raw" >"$tmp/text"
  # The source without its comment lines.
  grep -v '^\.\\"' "$page" >"$tmp/source"
  shown=$(count '~' "$tmp/text")
  written=$(count '~' "$tmp/source")
  if [ "$shown" -gt "$written" ]; then
    echo "$name: '~' shows $shown times but the source holds it $written times:" \
      "a .Pa without its argument shows '~' in its place"
    LC_ALL=C grep -n -F -e '~' "$tmp/text" | sed 's/^/  /'
    status=1
  fi
  if LC_ALL=C grep -n -E '\\[&(*fe]' "$tmp/text" >"$tmp/escapes"; then
    echo "$name: roff escapes shown as text:"; sed 's/^/  /' "$tmp/escapes"; status=1
  fi
done
exit $status
