// `vxbullet --init [PACKAGE [CONFIG]]`: a configuration for a BBS package,
// written where none is, so that a sysop sets up a package without typing
// a control byte.
#pragma once

#include "platform/output_stream.h"

namespace vx {

// Without `package`, lists the known packages on `standard_output` (exit
// status 0). An unknown package is a bad command line: its message, the
// known packages and the usage line on `standard_error`, exit status 2.
// Otherwise writes CONFIG (`config_path`, VXBULLET.CFG when nullptr) as a
// new file, never over anything that is there, and then says on
// `standard_output` what it wrote, where the package wants the files and
// how to run; a failure is "vxbullet: CONFIG: REASON" on `standard_error`,
// exit status 1. As root it writes only where a run as root would read:
// the current directory and the file's directories root's alone. With
// `advise` (standard error is a terminal) a refusal as root is followed by
// what to do instead. `directory` is -C's DIR, already entered, for the
// command the last line gives.
int run_init_command(const char* package, const char* config_path, OutputTarget& standard_output,
                     OutputTarget& standard_error, bool advise = false, const char* directory = nullptr);

}  // namespace vx
