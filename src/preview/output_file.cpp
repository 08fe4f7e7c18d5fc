#include "preview/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace vxpreview {

namespace {

// Writes all of `bytes` and closes `fd`; the errno value of the first
// failure, or 0.
int write_and_close(int fd, std::string_view bytes) {
  int error = 0;
  while (!bytes.empty() && error == 0) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

vx::Status write_file_whole(const std::string& path, std::string_view bytes) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return vx::Status::failure(path + ": is a directory");
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return vx::Status::failure(path + ": cannot open", errno);
    int error = write_and_close(fd, bytes);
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
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return vx::Status::failure(path + ": cannot create a file beside it", errno);
  temporary = name.data();
  // mkstemp makes the file private; a page is for the web server to read.
  mode_t mask = ::umask(0);
  ::umask(mask);
  int error = ::fchmod(fd, 0666 & ~mask) != 0 ? errno : 0;
  if (error == 0) {
    error = write_and_close(fd, bytes);
  } else {
    ::close(fd);
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    return vx::Status::failure(path + ": cannot write", error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return vx::Status::failure(path + ": cannot replace", error);
  }
  return {};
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
