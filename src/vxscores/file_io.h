// The file work of vxscores, one implementation per system
// (file_io_posix.cpp, file_io_win32.cpp): reading a score file whole and
// writing one whole or not at all.
#pragma once

#include <string>

namespace vx {

// The step that failed, for the message; `error` is its errno value.
enum class FileFault { none, open, directory, not_regular, read, exists, create, create_beside, write };

struct FileOutcome {
  FileFault fault = FileFault::none;
  int error = 0;
};

// Reads all of `path` into `bytes`. Only a regular file is read: a
// directory, FIFO, pipe or device in its place is refused, never waited on.
FileOutcome read_whole_file(const char* path, std::string& bytes);

// Writes `bytes` as the file `path`, whole or not at all. Without `replace`
// an existing file is never touched (FileFault::exists); with it a new file
// is written beside the old one and put in its place in one step, so a
// reader sees either the old file or the new one.
FileOutcome write_whole_file(const char* path, const std::string& bytes, bool replace);

// Standard input and output carry bytes unchanged: no line-end translation,
// and no byte that ends the input early.
void use_binary_standard_streams();

}  // namespace vx
