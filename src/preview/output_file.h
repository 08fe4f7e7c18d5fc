// Writing an output file whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace vxpreview {

// An output file written into a new file beside its place and put there
// by commit(), so that a web server never serves half a page, and several
// files can be written before any replaces its old version. A path that
// names no regular file (a device such as /dev/stdout, a FIFO) is written
// as it is, at once; a symbolic link stays, and the file it names is
// replaced. A file written but never committed is removed.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Every byte, the flush and the close, checked.
  vx::Status write(const std::string& path, std::string_view bytes);
  // Puts the written file in its place.
  vx::Status commit();

 private:
  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced
  std::string temporary_;  // the new file beside it, until committed
};

// One file written whole: write() and commit() of a PendingFile.
vx::Status write_file_whole(const std::string& path, std::string_view bytes);

// Creates `dir` and its missing parents; an existing directory is fine.
vx::Status make_directories(const std::string& dir);

}  // namespace vxpreview
