#include "support/test_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vx::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::string RecordBytes::bytes() const {
  std::string b(196, static_cast<char>(filler));
  for (std::size_t i = 0; i < 36; ++i) b[i] = i < name.size() ? name[i] : '\0';
  b[36] = static_cast<char>(date_part_1 & 0xFF);
  b[37] = static_cast<char>(date_part_2 & 0xFF);
  b[38] = static_cast<char>(date_year & 0xFF);
  b[39] = static_cast<char>((date_year >> 8) & 0xFF);
  for (int i = 0; i < 4; ++i) {
    b[static_cast<std::size_t>(164 + i)] = static_cast<char>((games_played >> (8 * i)) & 0xFF);
    b[static_cast<std::size_t>(168 + i)] = static_cast<char>((total_points >> (8 * i)) & 0xFF);
  }
  b[172] = static_cast<char>(games_won & 0xFF);
  b[173] = static_cast<char>((games_won >> 8) & 0xFF);
  return b;
}

std::string numbered_records(int count) {
  std::string all;
  for (int i = 1; i <= count; ++i) {
    RecordBytes r;
    r.name = "Player " + std::to_string(i);
    r.games_played = static_cast<std::uint32_t>(i);
    all += r.bytes();
  }
  return all;
}

std::string ConfigLines::text_of() const {
  std::string s = ansi + "\n" + text + "\n" + rip + "\n";
  for (const std::string& c : colours) s += c + "\n";
  return s + header + "\n" + footer + "\n";
}

std::string program_path() { return VXBULLET_BINARY; }

std::string crlf(const std::string& lf_text) {
  std::string out;
  for (char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

std::string drain(int fd) {
  std::string data;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(n));
  return data;
}

}  // namespace

RunResult run_program_binary(const std::string& directory, const std::vector<std::string>& args) {
  char out_name[] = "/tmp/vxout-XXXXXX";
  char err_name[] = "/tmp/vxerr-XXXXXX";
  int out_fd = mkstemp(out_name);
  int err_fd = mkstemp(err_name);
  unlink(out_name);
  unlink(err_name);
  std::string binary = program_path();
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(directory.c_str()) != 0) _exit(126);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  RunResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  lseek(out_fd, 0, SEEK_SET);
  lseek(err_fd, 0, SEEK_SET);
  result.out = drain(out_fd);
  result.err = drain(err_fd);
  close(out_fd);
  close(err_fd);
  return result;
}

}  // namespace vx::test
