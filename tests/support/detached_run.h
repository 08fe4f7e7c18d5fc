// Runs a built program as a child with no controlling terminal, the way
// cron runs it, and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vx::test {

struct DetachedResult {
  int exit_status = -1;  // -1 when the child did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// Starts `program` with `arguments` in `directory`, in a new session (so it
// has no controlling terminal and cannot open /dev/tty), with `input` on
// standard input. `output_path`, when given, receives standard output
// instead of a pipe, opened for appending (to point it at /dev/full, or at a
// log file, say).
DetachedResult run_detached(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory, const std::string& input = "",
                            const std::string& output_path = "");

}  // namespace vx::test
