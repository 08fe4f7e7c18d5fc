// What the process needs before the run opens any file.
#pragma once

#include "platform/status.h"

namespace vx {

// Standard input, output or error closed by whoever started the run would
// give their numbers to the first files opened, and the score-file lines or
// an error message would land in a screen file: /dev/null takes them. And a
// pipe whose reader has gone fails its write (a screen file then gets its
// write error) instead of ending the process.
void prepare_process();

// Makes `path` the current directory (vxbullet -C DIR); a failure gives the
// system's reason (ENOENT, ENOTDIR, EACCES).
Status change_directory(const char* path);

}  // namespace vx
