#include "platform/input_files.h"

#include "platform/trust.h"

namespace vx {

LockedFile* DiskFiles::file(int slot) {
  return slot >= 0 && slot < kSlots && files_[slot].is_open() ? &files_[slot] : nullptr;
}

int DiskFiles::open(const char* name, ShareMode mode) {
  // A link another user planted, or a name swapped on the way, could make
  // a run as root copy a private file into a bulletin that anyone may
  // read: it opens the file from the directories it judged.
  bool root = root_rules_apply();
  TrustedPath place;
  if (root && !place.resolve(name).empty()) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (files_[slot].is_open()) continue;
    Status opened = root ? files_[slot].open_score(place, mode) : files_[slot].open_score(name, mode);
    return opened.ok() ? slot : -1;
  }
  return -1;
}

long DiskFiles::read(int slot, unsigned char* data, std::size_t size) {
  LockedFile* f = file(slot);
  return f != nullptr ? f->read(data, size) : -1;
}

void DiskFiles::rewind(int slot) {
  if (LockedFile* f = file(slot)) f->rewind();
}

void DiskFiles::close(int slot) {
  if (LockedFile* f = file(slot)) static_cast<void>(f->close());
}

}  // namespace vx
