#include "scores/score_files.h"

#include <cstring>
#include <string_view>

namespace vx {
namespace {

// VALLTIME.DAT is held against all others for its one read; the game's
// other files are shared.
ShareMode share_mode_of(const char* name) {
  return std::strcmp(name, kAllTimeFile) == 0 ? ShareMode::deny_read_write : ShareMode::deny_none;
}

}  // namespace

int ScoreReader::open(const char* name) {
  int slot = files_.open(name, share_mode_of(name));
  if (slot < 0) {
    char line[64];
    std::string_view prefix = "\nError Opening Score Data File ";
    std::size_t n = prefix.copy(line, prefix.size());
    std::size_t name_length = std::strlen(name);
    std::memcpy(line + n, name, name_length);
    n += name_length;
    line[n++] = '\n';
    standard_output_.write_all(line, n);
  }
  return slot;
}

ScoreRecord ScoreReader::read_single_score(const char* name) {
  int slot = open(name);
  if (slot < 0) return fallback_record();
  unsigned char bytes[ScoreRecord::kSize] = {};
  long got = files_.read(slot, bytes, sizeof bytes);
  files_.close(slot);
  if (got <= 0) return fallback_record();
  return decode_score_record(bytes);
}

ScoreList ScoreReader::open_score_list(const char* name) { return ScoreList{open(name)}; }

bool ScoreReader::read_next_score(ScoreList list) {
  if (list.failed()) return false;
  return files_.read(list.slot, list_buffer_, sizeof list_buffer_) > 0;
}

void ScoreReader::rewind_score_list(ScoreList list) {
  if (!list.failed()) files_.rewind(list.slot);
}

void ScoreReader::close_score_list(ScoreList& list) {
  if (list.failed()) return;
  files_.close(list.slot);
  list.slot = -1;
}

}  // namespace vx
