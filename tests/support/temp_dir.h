// A temporary directory for one test, and whole-file reads and writes.
// Portable: the Windows tests use it too.
#pragma once

#include <filesystem>
#include <string>

namespace vx::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside, with the platform's separator, as bytes
  // (a Windows path in the active code page, as the program takes it).
  std::string file(const std::string& name) const;
  std::filesystem::path operator/(const std::string& name) const { return std::filesystem::path(path_) / name; }
  // Writes `content` to `name` inside; gives its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);
bool file_exists(const std::filesystem::path& path);

}  // namespace vx::test
