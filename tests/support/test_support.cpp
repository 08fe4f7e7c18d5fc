#include "support/test_support.h"


#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vx::test {

TempDir::TempDir() {
  std::random_device random;
  for (;;) {
    auto candidate = std::filesystem::temp_directory_path() / ("vxtest-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool file_exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }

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

std::string program_path() { return VXBULLET_PROGRAM; }

namespace {

std::vector<std::string> emulator_words() {
#ifdef VXBULLET_EMULATOR
  return {VXBULLET_EMULATOR};
#else
  return {};
#endif
}

bool built_here(const std::string& program) {
  const std::string build = VXBULLET_BUILD_DIR "/";
  return program.compare(0, build.size(), build) == 0;
}

}  // namespace

std::vector<std::string> program_command(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  if (built_here(program)) words = emulator_words();
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

std::string shell_command(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& word : program_command(program, arguments)) {
    if (!line.empty()) line += ' ';
    line += '\'';
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

bool under_emulator() { return !emulator_words().empty(); }

std::string crlf(const std::string& lf_text) {
  std::string out;
  for (char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace vx::test
