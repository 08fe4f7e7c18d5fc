// vxscores: shows score files as a table, CSV or JSON, and writes a score file
// from CSV.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "platform/exit_status.h"
#include "platform/status.h"
#include "vxscores/score_table.h"

namespace vx {

// More records than any game writes: a file past them is not a score file
// (a sparse or runaway one), and is shown no further.
inline constexpr std::size_t kMaxScoreRecords = 65536;

// How a scan of a score file ended.
struct ScoreScan {
  std::size_t records = 0;         // whole records handed over
  std::size_t trailing_bytes = 0;  // bytes after the last whole record
  bool more = false;               // a whole record follows the last taken
};

// Every file below is reached through the place the trust policy resolved
// and, as root, judged: a file that it refuses is not read or written, and
// the failure says why.
//
// Reads `path` a block at a time, handing each whole record as stored
// (ScoreRecord::kSize bytes) to `each`, the first `max_records` of them;
// past those it stops once one more record is whole (`scan.more`), never
// reading the rest. Only a regular file is read (a FIFO or device in its
// place is refused, never waited on). A failure says why, as the messages
// word it.
Status scan_score_file(const char* path, std::size_t max_records, const std::function<void(const unsigned char*)>& each,
                       ScoreScan& scan);

// The first `max_records` records of `path`, decoded by
// decode_score_record, with the count of bytes after the last whole one
// when the file ends within them (0 when it goes on).
Status read_score_file(const char* path, ScoreFileRecords& content, std::size_t max_records = kMaxScoreRecords);

// Writes `bytes` as the file `path`, whole or not at all. Without `force` an
// existing file is never touched; with it the old file is replaced in one
// step, so a reader sees either the old file or the new one. A failure
// says why, as the messages word it.
Status write_score_file(const char* path, const std::string& bytes, bool force);

// The whole program: arguments as main gets them; `in` is the CSV of --make.
// Returns kExitFailure when a file is unreadable or cut short, a CSV is
// refused or an output is not written, kExitUsage for a bad command line.
int run_vxscores(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vx
