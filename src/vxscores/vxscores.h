// vxscores: shows score files as a table, CSV or JSON, and writes a score file
// from CSV.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "platform/exit_status.h"
#include "platform/status.h"
#include "vxscores/score_table.h"

namespace vx {

// Reads `path` as a run of records, decoded by decode_score_record, with
// the count of bytes after the last whole one. The path is resolved and,
// as root, judged by the trust policy, and the file is opened from the
// directory judged. Only a regular file is read (a FIFO or device in its
// place is refused, never waited on). A failure says why, as the messages
// word it.
Status read_score_file(const char* path, ScoreFileRecords& content);

// Writes `bytes` as the file `path`, whole or not at all, through the
// place the trust policy judged. Without `force` an existing file is never
// touched; with it the old file is replaced in one step, so a reader sees
// either the old file or the new one. A failure says why, as the messages
// word it.
Status write_score_file(const char* path, const std::string& bytes, bool force);

// The whole program: arguments as main gets them; `in` is the CSV of --make.
// Returns kExitFailure when a file is unreadable or cut short, a CSV is
// refused or an output is not written, kExitUsage for a bad command line.
int run_vxscores(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vx
