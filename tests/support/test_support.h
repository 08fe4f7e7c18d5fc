// Helpers shared by the tests: temporary directories, files, score records
// built byte by byte, and running the program without a terminal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vx::test {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::filesystem::path operator/(const std::string& name) const { return std::filesystem::path(path_) / name; }

 private:
  std::string path_;
};

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);
bool file_exists(const std::filesystem::path& path);

// A 196-byte score record with its fields poked in at their offsets,
// little-endian, independently of the program's own encoder.
struct RecordBytes {
  std::string name;
  int date_part_1 = 0;
  int date_part_2 = 0;
  int date_year = 0;
  std::uint32_t games_played = 0;
  std::uint32_t total_points = 0;
  int games_won = 0;
  unsigned char filler = 0;  // the bytes never read

  std::string bytes() const;
};

// A file of `count` records named "Player 1", "Player 2", ... whose games
// played is the row number.
std::string numbered_records(int count);

// The configuration file's 22 settings, one per line, LF line ends.
struct ConfigLines {
  std::string ansi = "NONE";
  std::string text = "NONE";
  std::string rip = "NONE";
  std::vector<std::string> colours = {"40", "1", "36", "0", "36", "1", "33", "0", "33",
                                      "1",  "37", "1", "32", "0", "37", "1", "35"};
  std::string header = "NONE";
  std::string footer = "NONE";

  std::string text_of() const;
};

// The vxbullet binary under test.
std::string program_path();

// The command line that starts `program` with `arguments`. In a cross build
// run under qemu-user a program of this build (one in the build directory)
// gets the emulator's words before it; a program of the build machine
// (/bin/sh, /usr/bin/env) is started as it is. Every test that starts a
// program goes through this.
std::vector<std::string> program_command(const std::string& program, const std::vector<std::string>& arguments = {});

// The same command as one line for sh, each word quoted.
std::string shell_command(const std::string& program, const std::vector<std::string>& arguments = {});

// True in a cross build whose tests and programs run under an emulator
// (qemu-user): /proc then shows the emulator's executable, not the
// program's, and the C library finds only what the cross compiler's target
// directory holds (no iconv converter modules, say).
bool under_emulator();

// CR LF line ends from LF ones, for writing expected file contents.
std::string crlf(const std::string& lf_text);

}  // namespace vx::test
