#include "preview/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/system_io.h"

namespace vxpreview {

PendingFile::~PendingFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

vx::Status PendingFile::write(const std::string& path, std::string_view bytes) {
  path_ = path;
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return vx::Status::failure(path + ": is a directory");
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return vx::Status::failure(path + ": cannot open", errno);
    int error = vx::write_sync_close(fd, bytes);
    if (error != 0) return vx::Status::failure(path + ": cannot write", error);
    return {};
  }
  // A link to a page is kept: the page it names is the one replaced.
  std::filesystem::path target(path);
  std::error_code ignored;
  if (std::filesystem::is_symlink(target, ignored)) {
    std::filesystem::path resolved = std::filesystem::canonical(target, ignored);
    if (!ignored) target = resolved;
  }
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".vxpreview-XXXXXX")).string();
  int fd = vx::create_unique_file(temporary);
  if (fd < 0) return vx::Status::failure(path + ": cannot create a file beside it", errno);
  temporary_ = temporary;
  target_ = target.string();
  if (int error = vx::write_sync_close(fd, bytes); error != 0) {
    return vx::Status::failure(path + ": cannot write", error);
  }
  return {};
}

vx::Status PendingFile::commit() {
  if (temporary_.empty()) return {};  // written as it is, or nothing to put
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return vx::Status::failure(path_ + ": cannot replace", errno);
  }
  temporary_.clear();
  return {};
}

vx::Status write_file_whole(const std::string& path, std::string_view bytes) {
  PendingFile file;
  if (vx::Status written = file.write(path, bytes); !written) return written;
  return file.commit();
}

vx::Status make_directories(const std::string& dir) {
  if (dir.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return vx::Status::failure("cannot create directory " + dir, error.value());
  if (!std::filesystem::is_directory(dir, error))
    return vx::Status::failure("cannot create directory " + dir + ": a file of that name is in the way");
  return {};
}

}  // namespace vxpreview
