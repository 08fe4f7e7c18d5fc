// Writing an output file whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace vxpreview {

// Writes `bytes` as `path`: into a new file beside it, put in its place in
// one step once every byte, the flush and the close succeeded, so a web
// server never serves half a page. A path that names no regular file (a
// device such as /dev/stdout, a FIFO) is written as it is; a symbolic link
// stays, and the file it names is replaced.
vx::Status write_file_whole(const std::string& path, std::string_view bytes);

// Creates `dir` and its missing parents; an existing directory is fine.
vx::Status make_directories(const std::string& dir);

}  // namespace vxpreview
