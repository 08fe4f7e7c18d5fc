// Output files, replaced whole by the platform's one replacement routine,
// with their paths in the messages.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace vxpreview {

// Every file is written through the place the trust policy resolved and,
// as root, judged.
//
// One file replaced whole, so that a web server never serves half a page:
// a failed write keeps the old file. A path that names no regular file (a
// device such as /dev/stdout, a FIFO) is written as it is; a symbolic link
// stays, and the file it names is replaced.
vx::Status write_file_whole(const std::string& path, std::string_view bytes);

// Several files, each written before any replaces its old version, so that
// they never come from two different runs. A failure before the renames
// leaves every old file.
vx::Status write_files_together(const std::vector<std::pair<std::string, std::string_view>>& files);

// Creates `dir` and its missing parents; an existing directory is fine.
// Each is made in the directory looked up before it, never by the path
// again, and as root only in one that the trust policy judged: a refusal
// names `output`, a file to be written in `dir`, and makes nothing.
vx::Status make_directories(const std::string& dir, const std::string& output);

// As root: whether the trust policy lets `path` be written, before
// anything is made or drawn for it.
vx::Status check_output_trusted(const std::string& path);

}  // namespace vxpreview
