// Files read whole, and files written whole or not at all: the file work
// of vxscores, which looks at score files and makes them.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/files/replace_file.h"
#include "platform/status.h"

namespace vx {

// What a failed step of the functions below gives as its Status text,
// besides those of replace_file.h; the error number says why (EISDIR for a
// directory, EEXIST for a file that is there already).
inline constexpr char kNotRegular[] = "not a regular file";
inline constexpr char kCannotRead[] = "cannot read";
inline constexpr char kCannotCreate[] = "cannot create";

class FilePlace;

// What read_whole_file() takes.
struct WholeFileRules {
  // Whether a FIFO or device is read too, waiting for its writer as
  // fopen() would (a configuration); else only a regular file: a
  // directory, FIFO, pipe or device in its place is refused, never waited
  // on.
  bool any_kind = false;
  // Reading stops once more than this many bytes are in.
  std::size_t limit = std::numeric_limits<std::size_t>::max();
};

// Reads all of the file at `place` into `bytes`, opened in the directory
// its path resolved to, never by the path again; a file that the place's
// judge refuses when it is opened gives kWritableByOthers. No lock is
// taken: the file is only looked at, so the game is never kept from it
// (on Windows an open that the game's share mode refuses is tried again
// as a run tries a score file).
Status read_whole_file(FilePlace& place, std::string& bytes, const WholeFileRules& rules = {});

// Reads the regular file at `place` as read_whole_file() does, but hands
// its bytes to `take` as they come, a block of at most 64 KiB at a time,
// so that nothing holds the whole file; `take` returns false to stop
// reading (not a failure).
Status read_file_in_blocks(FilePlace& place, const std::function<bool(std::string_view)>& take);

// Writes `bytes` as the file at `place`, whole or not at all. Without
// `replace` an existing file is never touched (kCannotCreate with EEXIST);
// with it the file is replaced as replace_file() replaces it (owner, group
// and mode kept, a reader sees either the old file or the new one); only a
// regular file is replaced (kNotRegular otherwise).
Status write_whole_file(FilePlace& place, const std::string& bytes, bool replace);

// Standard input and output carry bytes unchanged: no line-end translation,
// and no byte that ends the input early.
void use_binary_standard_streams();

}  // namespace vx
