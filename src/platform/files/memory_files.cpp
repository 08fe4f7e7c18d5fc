#include "platform/files/memory_files.h"

#include <algorithm>
#include <cstring>

namespace vx {

int StringTarget::write_all(const char* data_in, std::size_t size) {
  ++writes;
  if (fail_with != 0) return fail_with;
  data.append(data_in, size);
  return 0;
}

MemoryFiles::Open* MemoryFiles::slot_state(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return nullptr;
  Open& state = slots_[static_cast<std::size_t>(slot)];
  return state.open ? &state : nullptr;
}

int MemoryFiles::open(const char* name, ShareMode, Status& why) {
  log.push_back(std::string("open ") + name);
  why = Status();
  if (auto error = open_errors.find(name); error != open_errors.end()) {
    why = Status::system_error(error->second);
    return -1;
  }
  if (files.find(name) == files.end()) {
    why = Status::system_error(ENOENT);
    return -1;
  }
  if (std::find(held.begin(), held.end(), name) != held.end()) {
    why = Status::failure(kLockedByAnotherProgram);
    return -1;
  }
  slots_.push_back(Open{name, 0, true});
  return static_cast<int>(slots_.size() - 1);
}

long MemoryFiles::read(int slot, unsigned char* data, std::size_t size) {
  Open* state = slot_state(slot);
  if (state == nullptr) return -1;
  if (std::find(failing_reads.begin(), failing_reads.end(), state->name) != failing_reads.end()) return -1;
  const std::string& content = files[state->name];
  if (state->position >= content.size()) return 0;
  std::size_t count = std::min(size, content.size() - state->position);
  if (read_piece != 0) count = std::min(count, read_piece);
  std::memcpy(data, content.data() + state->position, count);
  state->position += count;
  return static_cast<long>(count);
}

void MemoryFiles::rewind(int slot) {
  Open* state = slot_state(slot);
  if (state == nullptr) return;
  log.push_back("rewind " + state->name);
  if (on_rewind) on_rewind(state->name);
  state->position = 0;
}

void MemoryFiles::close(int slot) {
  Open* state = slot_state(slot);
  if (state == nullptr) return;
  log.push_back("close " + state->name);
  state->open = false;
}

}  // namespace vx
