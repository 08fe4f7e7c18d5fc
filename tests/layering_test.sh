#!/bin/sh
# Each room of src/ includes only itself and the rooms below it, so that a
# lower room never depends on a higher one. The table lists, for each room,
# the rooms it may include besides itself. System calls are made in
# src/platform only, so no other room includes a system's own header.
#
#   sh tests/layering_test.sh SOURCE_DIR
set -eu
src="$1/src"
allowed() {
  case "$1" in
    platform) echo "" ;;
    charset) echo "platform" ;;
    config) echo "platform charset" ;;
    scores) echo "platform charset" ;;
    bulletin) echo "platform charset config scores" ;;
    driver) echo "platform charset config scores bulletin" ;;
    vxscores) echo "platform charset scores" ;;
    preview) echo "platform charset config scores bulletin vxscores" ;;
    *) echo "?" ;;
  esac
}
status=0
for dir in "$src"/*/; do
  room=$(basename "$dir")
  ok=$(allowed "$room")
  if [ "$ok" = "?" ]; then
    echo "src/$room: a room the table does not know; add it to tests/layering_test.sh"
    status=1
    continue
  fi
  # Every quoted include that names a room, as "FILE:LINE ROOM".
  hits=$(grep -rnE '^#include "[a-z_0-9]+/' "$dir" | sed -E 's/^([^:]+:[0-9]+):#include "([a-z_0-9]+)\/.*/\1 \2/' || true)
  bad=$(echo "$hits" | while read -r place included; do
    [ -z "$place" ] || [ "$included" = "$room" ] && continue
    case " $ok " in
      *" $included "*) ;;
      *) echo "${place#"$1"/}: src/$room may not include src/$included" ;;
    esac
  done)
  if [ -n "$bad" ]; then
    echo "$bad"
    status=1
  fi
done
system=$(grep -rnE '^#include <(unistd|fcntl|dirent|pwd|grp|signal|windows|io|direct|sys/[a-z_]+)\.h>' "$src" |
  grep -v "^$src/platform/" || true)
if [ -n "$system" ]; then
  echo "$system" | sed -E "s|^$1/([^:]+:[0-9]+):#include (.*)|\1: only src/platform includes \2|"
  status=1
fi
[ "$status" -eq 0 ] && echo "every include points to the same room or a lower one, and only src/platform includes system headers"
exit "$status"
