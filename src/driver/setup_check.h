// `vxbullet --check [CONFIG]`: what is wrong or suspicious with a set-up,
// told before a nightly run does the wrong thing without a word.
#pragma once

#include <string>
#include <vector>

#include "platform/output_stream.h"

namespace vx {

struct Finding {
  enum Severity { note, warning, error };
  std::string where;  // the configuration path, or a score file's name
  int line = 0;       // the configuration's line, 0 for the file as a whole
  Severity severity = warning;
  std::string text;
};

// Reads the configuration at `config_path` with the reader of a run and
// looks at the score files of the current directory and at the places the
// screen files would go. Opens nothing for writing, creates and truncates
// nothing; a score file's lock is held only for the moment of its test.
// Findings come in the order: the current directory (as root, when another
// user may write it), the configuration by line, then the score files. With `split` the screen files are those of
// `vxbullet --split`, three per screen path, each named in a note.
// `here` names the current directory in its finding ("." or -C's DIR).
std::vector<Finding> check_setup(const char* config_path, bool split = false, const char* here = ".");

// One line per finding, "WHERE:LINE: error: TEXT" (no ":LINE" for a whole
// file), then the summary line "CONFIG: 1 error, 2 warnings"; control
// bytes of paths and settings quoted as every message quotes them.
std::string format_findings(const char* config_path, const std::vector<Finding>& findings);

// The whole of `--check`: prints the findings on `standard_output`.
// Returns 0 when there is no error, 1 when there is one (or the findings
// cannot be printed, with the reason on `standard_error`). With
// `directory` (-C DIR) the check first changes to it; one that cannot be
// entered is the only finding, an error named after it.
int run_setup_check(const char* config_path, bool split, OutputTarget& standard_output, OutputTarget& standard_error,
                    const char* directory = nullptr);

}  // namespace vx
