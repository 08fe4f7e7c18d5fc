// Files read whole, and files written whole or not at all: the file work
// of vxscores, which looks at score files and makes them.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/replace_file.h"
#include "platform/status.h"

namespace vx {

// What a failed step of the functions below gives as its Status text,
// besides those of replace_file.h; the error number says why (EISDIR for a
// directory, EEXIST for a file that is there already).
inline constexpr char kNotRegular[] = "not a regular file";
inline constexpr char kCannotRead[] = "cannot read";
inline constexpr char kCannotCreate[] = "cannot create";

// Reads all of `path` into `bytes`. Only a regular file is read: a
// directory, FIFO, pipe or device in its place is refused, never waited on.
// No lock is taken: the file is only looked at, so the game is never kept
// from it (on Windows an open that the game's share mode refuses is tried
// again as a run tries a score file).
Status read_whole_file(const char* path, std::string& bytes);

// Reads `path` as read_whole_file() does, but hands its bytes to `take` as
// they come, a block of at most 64 KiB at a time, so that nothing holds the
// whole file; `take` returns false to stop reading (not a failure).
Status read_file_in_blocks(const char* path, const std::function<bool(std::string_view)>& take);

class TrustedPath;

// What read_whole_file() through a TrustedPath takes.
struct WholeFileRules {
  // Whether a FIFO or device is read too, waiting for its writer as
  // fopen() would (a configuration); else only a regular file, as above.
  bool any_kind = false;
  // Whether a regular file must be root's alone (kWritableByOthers
  // otherwise, nothing read).
  bool file_owned_by_root = false;
  // Reading stops once more than this many bytes are in.
  std::size_t limit = std::numeric_limits<std::size_t>::max();
};

// Reads the file that `place` resolved, opened in the directory that was
// judged, never by its path again; as the function above otherwise. A file
// that TrustedPath::open() refuses gives kWritableByOthers. Windows:
// by the path, only a regular file, the limit applied after.
Status read_whole_file(TrustedPath& place, std::string& bytes, const WholeFileRules& rules = {});

// Writes `bytes` as the file `path`, whole or not at all. Without `replace`
// an existing file is never touched (kCannotCreate with EEXIST); with it the
// file is replaced as replace_file() replaces it (owner, group and mode
// kept, a reader sees either the old file or the new one); only a regular
// file is replaced (kNotRegular otherwise).
Status write_whole_file(const char* path, const std::string& bytes, bool replace);

// Standard input and output carry bytes unchanged: no line-end translation,
// and no byte that ends the input early.
void use_binary_standard_streams();

}  // namespace vx
