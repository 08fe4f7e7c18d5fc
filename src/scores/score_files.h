// The four score files that the game keeps in the current directory.
#pragma once

#include "platform/files/input_files.h"
#include "platform/output_stream.h"
#include "scores/score_record.h"

namespace vx {

inline constexpr const char kLastMonthFile[] = "VEXO.MB4";
inline constexpr const char kAllTimeFile[] = "VALLTIME.DAT";
inline constexpr const char kTopTenFile[] = "VEXO.SCR";
inline constexpr const char kSingleGameFile[] = "GAMEHIGH.DAT";
// All four, in the order the bulletins show them.
inline constexpr const char* kScoreFileNames[] = {kAllTimeFile, kLastMonthFile, kTopTenFile, kSingleGameFile};

// How a score file is shared while it is read: VALLTIME.DAT is held
// against all others for its one read; the game's other files are shared.
ShareMode score_share_mode(const char* name);

// A list file that is open, or the mark that its open failed.
struct ScoreList {
  int slot = -1;
  const char* name = nullptr;
  bool failed() const { return slot < 0; }
};

// Reads the score files of one run. A file that cannot be opened prints its
// error line on standard output. A missing one (see is_missing_score_file)
// is a normal case: a single-record file gives the fallback record, a list
// file no rows. One that is there but cannot be opened, locked or read
// would publish a wrong bulletin as a success instead: it stops the reads
// (nothing more is opened or read), and failed() tells the run to stop.
//
// Only whole 196-byte records are shown: a record cut short (a file cut by
// a crash, or copied while the game wrote it) would mix one player's name
// with another's scores. Every read of both list files, in every pass,
// fills the one list record buffer.
class ScoreReader {
 public:
  // Records read from a list file in one pass, at most.
  static constexpr int kMaxListRows = 10;

  ScoreReader(InputFiles& files, OutputTarget& standard_output) : files_(files), standard_output_(standard_output) {}

  // VEXO.MB4 or VALLTIME.DAT: the first record. A file that opens but gives
  // less than a whole record also gives the fallback record, without an
  // error line.
  ScoreRecord read_single_score(const char* name);

  // VEXO.SCR or GAMEHIGH.DAT.
  ScoreList open_score_list(const char* name);
  // Reads the next record into the list record buffer; true when a whole
  // record came, false at a record cut short, the end or a read error.
  // Always false for a failed list.
  bool read_next_score(ScoreList list);
  // The record in the list record buffer.
  ScoreRecord current_score() const { return decode_score_record(list_buffer_); }
  void rewind_score_list(ScoreList list);
  void close_score_list(ScoreList& list);

  // Whether a score file that is there could not be opened, locked or
  // read; which, and why.
  bool failed() const { return failed_name_ != nullptr; }
  const char* failed_name() const { return failed_name_; }
  const Status& failure() const { return failure_; }

 private:
  int open(const char* name);
  // Reads one whole record of `name` into `record`, however the reads split
  // it; false at the end, at a record cut short, or at a failing read.
  bool read_whole_record(int slot, const char* name, unsigned char* record);

  InputFiles& files_;
  OutputTarget& standard_output_;
  const char* failed_name_ = nullptr;
  Status failure_;
  unsigned char list_buffer_[ScoreRecord::kSize] = {};
};

}  // namespace vx
