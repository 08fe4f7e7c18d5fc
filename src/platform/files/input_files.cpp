#include "platform/files/input_files.h"

#include <utility>

#include "platform/files/trust_policy.h"

namespace vx {

LockedFile* DiskFiles::file(int slot) {
  return slot >= 0 && slot < kSlots && files_[slot].is_open() ? &files_[slot] : nullptr;
}

int DiskFiles::open(const char* name, ShareMode mode) {
  // A link another user planted, or a name swapped on the way, could make
  // a run as root copy a private file into a bulletin that anyone may
  // read: the file is opened from the directories judged.
  FilePlace place;
  if (!TrustPolicy::here().place(place, name).ok()) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (files_[slot].is_open()) continue;
    return files_[slot].open_score(std::move(place), mode).ok() ? slot : -1;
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
