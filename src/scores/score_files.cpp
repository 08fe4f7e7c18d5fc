/*
 * Single records and list rows pass through the same open and whole-record steps, which both check
 * failed() first, so the first failure is the one kept. A caller opens a list, reads until false,
 * may rewind for another pass, then closes it.
 */
#include "scores/score_files.h"

#include <cstring>
#include <string_view>

namespace vx {

ShareMode score_share_mode(const char* name) {
  return std::strcmp(name, kAllTimeFile) == 0 ? ShareMode::deny_read_write : ShareMode::deny_none;
}

bool ScoreReader::read_whole_record(int slot, const char* name, unsigned char* record) {
  if (failed()) return false;
  std::size_t have = 0;
  while (have < ScoreRecord::kSize) {
    long got = files_.read(slot, record + have, ScoreRecord::kSize - have);
    if (got < 0) {
      failed_name_ = name;
      failure_ = Status::system_error(files_.read_error());
    }
    // Zero is the end of the file: 100 bytes and then the end give false, with failed() unchanged.
    if (got <= 0) return false;
    have += static_cast<std::size_t>(got);
  }
  return true;
}

int ScoreReader::open(const char* name) {
  if (failed()) return -1;
  Status why;
  int slot = files_.open(name, score_share_mode(name), why);
  if (slot < 0) {
    // 31 prefix bytes, the name and a line feed, without a NUL: a name may have at most 32
    // characters.
    char line[64];
    std::string_view prefix = "\nError Opening Score Data File ";
    std::size_t n = prefix.copy(line, prefix.size());
    std::size_t name_length = std::strlen(name);
    std::memcpy(line + n, name, name_length);
    n += name_length;
    line[n++] = '\n';
    standard_output_.write_all(line, n);
    if (!is_missing_score_file(why)) {
      // Only the pointer is kept, so the name must outlive the reader.
      failed_name_ = name;
      failure_ = why;
    }
  }
  return slot;
}

ScoreRecord ScoreReader::read_single_score(const char* name) {
  int slot = open(name);
  if (slot < 0) return fallback_record();
  unsigned char bytes[ScoreRecord::kSize];
  bool whole = read_whole_record(slot, name, bytes);
  files_.close(slot);
  return whole ? decode_score_record(bytes) : fallback_record();
}

ScoreList ScoreReader::open_score_list(const char* name) { return ScoreList{open(name), name}; }

bool ScoreReader::read_next_score(ScoreList list) {
  if (list.failed()) return false;
  // After false the buffer may mix two records.
  return read_whole_record(list.slot, list.name, list_buffer_);
}

void ScoreReader::rewind_score_list(ScoreList list) {
  if (!list.failed()) files_.rewind(list.slot);
}

void ScoreReader::close_score_list(ScoreList& list) {
  if (list.failed()) return;
  files_.close(list.slot);
  // Makes a second close or a later read through this list do nothing.
  list.slot = -1;
}

}  // namespace vx
