// The four score files that the game keeps in the current directory.
#pragma once

#include "platform/input_files.h"
#include "platform/output_stream.h"
#include "scores/score_record.h"

namespace vx {

inline constexpr const char kLastMonthFile[] = "VEXO.MB4";
inline constexpr const char kAllTimeFile[] = "VALLTIME.DAT";
inline constexpr const char kTopTenFile[] = "VEXO.SCR";
inline constexpr const char kSingleGameFile[] = "GAMEHIGH.DAT";

// A list file that is open, or the mark that its open failed.
struct ScoreList {
  int slot = -1;
  bool failed() const { return slot < 0; }
};

// Reads the score files of one run. A file that cannot be opened prints its
// error line on standard output and is a normal case, never a failure: a
// single-record file gives the fallback record, a list file no rows.
//
// Every read of both list files, in every pass, fills the one list record
// buffer, so a short read keeps the bytes of the record read before it.
class ScoreReader {
 public:
  // Records read from a list file in one pass, at most.
  static constexpr int kMaxListRows = 10;

  ScoreReader(InputFiles& files, OutputTarget& standard_output)
      : files_(files), standard_output_(standard_output) {}

  // VEXO.MB4 or VALLTIME.DAT: the first record. A file that opens but gives
  // no bytes also gives the fallback record; a short one is zero-filled.
  ScoreRecord read_single_score(const char* name);

  // VEXO.SCR or GAMEHIGH.DAT.
  ScoreList open_score_list(const char* name);
  // Reads the next record into the list record buffer; true when at least
  // one byte came. Always false for a failed list.
  bool read_next_score(ScoreList list);
  // The record in the list record buffer.
  ScoreRecord current_score() const { return decode_score_record(list_buffer_); }
  void rewind_score_list(ScoreList list);
  void close_score_list(ScoreList& list);

 private:
  int open(const char* name);

  InputFiles& files_;
  OutputTarget& standard_output_;
  unsigned char list_buffer_[ScoreRecord::kSize] = {};
};

}  // namespace vx
