// A test folder laid out as a BBS machine where root runs the programs:
// a game directory, a directory of the BBS user's (uid 65534), and root's
// own files that an attack aims at. Everything stays inside the folder;
// the block device is a node of its own with a major number no driver has.
// POSIX only, header only, so that every test binary can use it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "support/temp_dir.h"

namespace vx::test {

// Why the tests of runs as root cannot run here, or empty. They need root,
// and the program's own system calls: an emulator or a sanitizer runtime
// would add its own.
inline std::string root_tests_skip_reason() {
#if defined(VXBULLET_SANITIZED)
  return "a sanitizer build: the root and trust tests run in the native ci build";
#elif defined(VXBULLET_EMULATOR)
  return "under an emulator: the root and trust tests run in the native ci build";
#else
  if (::geteuid() != 0) return "needs root (CI runs as root): the checks apply to runs as root only";
  return "";
#endif
}

inline constexpr uid_t kBbsUser = 65534;

class RootSite {
 public:
  // The folder itself: root's, 0755, so that the BBS user can reach
  // inside for the runs made as that user.
  //   game/          the current directory of the runs, root's 0755
  //   bbs/           the BBS user's 0755
  //   victim/        root's 0755: private (0600), disk (a block device)
  RootSite() {
    ::chmod(dir_.path().c_str(), 0755);
    make_directory("game", 0755);
    make_directory("bbs", 0755, kBbsUser);
    make_directory("victim", 0755);
    write("victim/private", kSecret, 0600);
    ::mknod(path("victim/disk").c_str(), S_IFBLK | 0600, makedev(240, 7));
  }

  static constexpr const char* kSecret = "root's secret\n";

  std::string path(const std::string& name) const { return (std::filesystem::path(dir_.path()) / name).string(); }

  void make_directory(const std::string& name, mode_t mode, uid_t owner = 0) const {
    std::filesystem::create_directories(path(name));
    ::chmod(path(name).c_str(), mode);
    ::lchown(path(name).c_str(), owner, owner);
  }
  void write(const std::string& name, const std::string& bytes, mode_t mode = 0644, uid_t owner = 0) const {
    write_file(path(name), bytes);
    ::chmod(path(name).c_str(), mode);
    ::lchown(path(name).c_str(), owner, owner);
  }
  // A symbolic link `name` to `target` (as written in the link), owned by
  // `owner` as a link planted by that user is.
  void link(const std::string& name, const std::string& target, uid_t owner = 0) const {
    std::filesystem::create_symlink(target, path(name));
    ::lchown(path(name).c_str(), owner, owner);
  }

  // Every entry below `name` with its kind, mode, owner, size, times and
  // bytes' hash: equal before and after a run when the run changed nothing.
  std::map<std::string, std::string> snapshot(const std::string& name) const {
    std::map<std::string, std::string> entries;
    auto add = [&](const std::filesystem::path& p) {
      struct stat info {};
      ::lstat(p.c_str(), &info);
      std::string facts = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " +
                          std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                          std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_ctim.tv_sec) + "." +
                          std::to_string(info.st_ctim.tv_nsec);
      if (S_ISREG(info.st_mode)) facts += " " + std::to_string(std::hash<std::string>{}(read_file(p)));
      entries[p.string()] = facts;
    };
    add(path(name));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path(name))) add(entry.path());
    return entries;
  }

 private:
  TempDir dir_;
};

// A FIFO of the BBS user's that hands `bytes` to the first process that
// opens it for reading, as that user's own writer would. When no one has
// read it by the end, a reader of its own lets the writer go.
class FifoFeeder {
 public:
  FifoFeeder(const RootSite& site, const std::string& name, std::string bytes) : path_(site.path(name)) {
    ::mkfifo(path_.c_str(), 0644);
    ::lchown(path_.c_str(), kBbsUser, kBbsUser);
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      // One write below PIPE_BUF: whole once a reader has the FIFO open.
      static_cast<void>(::write(fd, bytes.data(), bytes.size()));
      ::close(fd);
    });
  }
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;
  ~FifoFeeder() {
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (fd >= 0) ::close(fd);
  }

 private:
  std::string path_;
  std::thread writer_;
};

}  // namespace vx::test
