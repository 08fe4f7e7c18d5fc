// Files read whole, and files written whole or not at all: the file work
// of vxscores, which looks at score files and makes them.
#pragma once

#include <string>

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
