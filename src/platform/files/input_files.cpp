#include "platform/files/input_files.h"

#include <cerrno>
#include <utility>

#include "platform/files/trust_policy.h"

namespace vx {

LockedFile* DiskFiles::file(int slot) {
  return slot >= 0 && slot < kSlots && files_[slot].is_open() ? &files_[slot] : nullptr;
}

bool is_missing_score_file(const Status& why) {
  return why.error() == ENOENT || why.error() == ENOTDIR || why.error() == EISDIR || why.what() == kNotRegularFile ||
         why.what() == kAlreadyOpenAsScreenFile;
}

int DiskFiles::open(const char* name, ShareMode mode, Status& why) {
  // A link another user planted, or a name swapped on the way, could make
  // a run as root copy a private file into a bulletin that anyone may
  // read: the file is opened from the directories judged.
  FilePlace place;
  if (why = TrustPolicy::here().place(place, name); !why.ok()) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (files_[slot].is_open()) continue;
    why = files_[slot].open_score(std::move(place), mode);
    return why.ok() ? slot : -1;
  }
  why = Status::system_error(EMFILE);
  return -1;
}

long DiskFiles::read(int slot, unsigned char* data, std::size_t size) {
  LockedFile* f = file(slot);
  long got = f != nullptr ? f->read(data, size) : -1;
  if (got < 0) read_error_ = f != nullptr ? errno : EBADF;
  return got;
}

void DiskFiles::rewind(int slot) {
  if (LockedFile* f = file(slot)) f->rewind();
}

void DiskFiles::close(int slot) {
  if (LockedFile* f = file(slot)) static_cast<void>(f->close());
}

}  // namespace vx
