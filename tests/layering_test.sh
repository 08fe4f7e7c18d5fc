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
# Inside src/platform: the pairs at its top include none of its folders,
# process/ only those pairs, and files/ and terminal/ each other never.
floors() {
  case "$1" in
    .) echo "" ;;
    process) echo "process" ;;
    files) echo "files process" ;;
    terminal) echo "terminal process" ;;
  esac
}
for floor in . process files terminal; do
  ok=$(floors "$floor")
  name="src/platform/$floor"
  files_here=$(find "$src/platform/$floor" -type f)
  if [ "$floor" = . ]; then
    name="the top of src/platform"
    files_here=$(find "$src/platform" -maxdepth 1 -type f)
  fi
  bad=$(grep -nE '^#include "platform/[a-z_]+/' $files_here | sed -E 's/^([^:]+:[0-9]+):#include "platform\/([a-z_]+)\/.*/\1 \2/' |
    while read -r place included; do
      case " $ok " in
        *" $included "*) ;;
        *) echo "${place#"$1"/}: $name may not include src/platform/$included" ;;
      esac
    done)
  if [ -n "$bad" ]; then
    echo "$bad"
    status=1
  fi
done
# The C and C++ libraries' own ways to a file by its path.
library='std::fopen|[^_a-z]fopen[ (]|freopen|tmpfile|std::remove *\(|std::rename *\(|std::filesystem|#include <filesystem>|#include <fstream>|fstream'
# The system's, named with their scope as the platform writes them. The
# terminal (console_*) opens the terminal, which is no data file; the
# signal handler removes the run's own new files, noted by the file room.
system_calls='(^|[^A-Za-z0-9_])::(open|openat|creat|mkdir|mkdirat|unlink|unlinkat|rename|renameat|renameat2|truncate|symlink|link|linkat)\(|CreateFileW|DeleteFileW|MoveFileExW|ReplaceFileW|CreateDirectoryW|RemoveDirectoryW'
outside=$(grep -rnE "$library" "$src" | grep -v "^$src/platform/files/" || true)
raw=$(grep -rnE "$system_calls" "$src" | grep -v "^$src/platform/files/" |
  grep -vE '"/dev/tty"|L"CONOUT\$"|::unlinkat\(removal\.dir_fd' || true)
if [ -n "$outside$raw" ]; then
  printf '%s\n%s\n' "$outside" "$raw" | sed -E "/^$/d; s|^$1/([^:]+:[0-9]+):.*|\1: a file reached outside src/platform/files|"
  status=1
fi
[ "$status" -eq 0 ] && echo "every include points to the same room or a lower one, only src/platform includes system headers, and only src/platform/files reaches a file by its path"
exit "$status"
