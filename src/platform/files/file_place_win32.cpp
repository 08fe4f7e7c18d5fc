// Windows: a place keeps the path, and every open goes by it; there is no
// root user whose runs need a judge.
#include "platform/files/file_place.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vx {

FilePlace::~FilePlace() = default;

FilePlace::FilePlace(FilePlace&& other) noexcept { *this = std::move(other); }

// The paths are arrays inside the object, so a move copies them whole and leaves the source with
// empty paths and error 0. Without the self-check, clear() would wipe the object being assigned.
FilePlace& FilePlace::operator=(FilePlace&& other) noexcept {
  if (this == &other) return *this;
  std::memcpy(path_, other.path_, sizeof path_);
  std::memcpy(untrusted_, other.untrusted_, sizeof untrusted_);
  error_ = other.error_;
  other.clear();
  return *this;
}

void FilePlace::clear() {
  path_[0] = untrusted_[0] = '\0';
  error_ = 0;
}

// An empty path is stored and still returns true, with ENOENT in `error_`; only one too long for
// the buffer and its terminating null returns false. Success doesn't reset `error_`, so callers
// run clear() first.
bool FilePlace::store_path(const char* path) {
  std::size_t length = std::strlen(path);
  if (length == 0) error_ = ENOENT;
  if (length >= sizeof path_) {
    error_ = ENAMETOOLONG;
    return false;
  }
  std::memcpy(path_, path, length + 1);
  return true;
}

int FilePlace::error() const { return error_; }

bool FilePlace::resolve(const char* path, const PlaceJudge*) {
  clear();
  static_cast<void>(store_path(path));
  return true;
}

bool FilePlace::make_directories(const char* path, const PlaceJudge*) {
  clear();
  if (!store_path(path)) return true;
  std::error_code made;
  std::filesystem::create_directories(path, made);
  if (made) {
    // The condition turns a Windows error number into its errno value where a mapping exists,
    // matching the errno constants stored elsewhere.
    error_ = made.default_error_condition().value();
  } else if (!std::filesystem::is_directory(path, made)) {
    error_ = ENOTDIR;
  }
  return true;
}

}  // namespace vx
