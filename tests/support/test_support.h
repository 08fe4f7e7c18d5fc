// Helpers shared by the tests: temporary directories and files, score
// records built byte by byte, configurations, the programs under test.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/record_bytes.h"
#include "support/temp_dir.h"

namespace vx::test {

// The configuration file's 22 settings, one per line, LF line ends.
struct ConfigLines {
  std::string ansi = "NONE";
  std::string text = "NONE";
  std::string rip = "NONE";
  std::vector<std::string> colours = {"40", "1",  "36", "0",  "36", "1",  "33", "0", "33",
                                      "1",  "37", "1",  "32", "0",  "37", "1",  "35"};
  std::string header = "NONE";
  std::string footer = "NONE";

  std::string text_of() const;
};

// The vxbullet binary under test.
std::string program_path();

// Copies the examples' configuration and score files, or the `names`
// among them, from examples/ into `dir`.
void copy_examples(const std::filesystem::path& dir);
void copy_examples(const std::filesystem::path& dir, std::initializer_list<const char*> names);

// CR LF line ends from LF ones, for writing expected file contents.
std::string crlf(const std::string& lf_text);

}  // namespace vx::test
