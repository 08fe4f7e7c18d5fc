/*
 * Gives a test a directory of its own and plain helpers for whole files. The constructor claims an
 * unused name, the other members build paths on it, and the destructor removes the tree.
 */
#include "support/temp_dir.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vx::test {

TempDir::TempDir() {
  // The clock as well as the random device: some C libraries' random
  // device gives every process the same sequence.
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (;;) {
    auto candidate = std::filesystem::temp_directory_path() / ("vxtest-" + std::to_string(random()));
    // False means the name already exists, so another number is tried; other failures throw and
    // end the loop.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  // The overload with an error code does not throw for a file that cannot be removed, which would
  // end the test program from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const {
  return path_ + static_cast<char>(std::filesystem::path::preferred_separator) + name;
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
  write_file(file(name), content);
  return file(name);
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Binary mode keeps CR LF as it is. A file that cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool file_exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }

}  // namespace vx::test
