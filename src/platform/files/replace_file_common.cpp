// The parts of a replacement that are the same on every system.
#include "platform/files/replace_file.h"

#include <chrono>

namespace vx {

char new_name_character() {
  // Not secret, only unlikely to meet a name in use: the exclusive create
  // settles that.
  static unsigned long long state = 0;
  if (state == 0) {
    int here = 0;
    state = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (reinterpret_cast<unsigned long long>(&here) << 16) ^ 0x9E3779B97F4A7C15ULL;
  }
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  return kAlphabet[state % (sizeof kAlphabet - 1)];
}

// A replacement starts from the file a run holds locked, or from a place
// of its own; begin_at() is the system's part.
FileReplacement::~FileReplacement() { close_all(); }

Status FileReplacement::begin(LockedFile& held) {
  close_all();
  held_ = &held;
  place_ = nullptr;
  return begin_at();
}

Status FileReplacement::begin(FilePlace& place) {
  close_all();
  place_ = &place;
  return begin_at();
}

const char* in_place_reason(InPlace why) {
  switch (why) {
    case InPlace::no: return "replaced by a new file";
    case InPlace::stream: return "a device, FIFO or the program's own output, written as a stream";
    case InPlace::several_names: return "it has several names (hard links), which a new file would part";
    case InPlace::directory: return "its directory may not be written, so no new file can be put beside it";
    case InPlace::access_list: return "it has an access control list, which a new file would lose";
    case InPlace::owner: return "its owner or group is one this user may not give a new file";
    case InPlace::held_open: return "another program has it open in a way that forbids replacing it";
  }
  return "";
}

bool is_new_file_for(std::string_view entry, std::string_view name, std::size_t longest) {
  constexpr std::string_view mark = kNewFileMark;
  if (entry.size() < 1 + mark.size() + kNewFileRandom || entry[0] != '.') return false;
  std::string_view tail = entry.substr(entry.size() - kNewFileRandom);
  for (char c : tail) {
    bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alphanumeric) return false;
  }
  std::string_view middle = entry.substr(1, entry.size() - 1 - mark.size() - kNewFileRandom);
  if (entry.substr(1 + middle.size(), mark.size()) != mark) return false;
  if (middle == name) return true;
  // The bulletin's name is shortened only when the whole would be longer
  // than a name in that directory may be.
  return !middle.empty() && entry.size() == longest && name.size() > middle.size() && name.starts_with(middle);
}

Status replace_file(FilePlace& place, std::string_view bytes) {
  FileReplacement file;
  if (Status begun = file.begin(place); !begun.ok()) return begun;
  if (int error = file.write_all(bytes.data(), bytes.size()); error != 0) {
    file.abandon();
    return Status::failure(kCannotWrite, error);
  }
  if (Status put = file.commit(); !put.ok()) return put;
  FileReplacement* files[] = {&file};
  std::size_t failed = 0;
  return flush_directories(files, 1, failed);
}

}  // namespace vx
