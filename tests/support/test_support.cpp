/*
 * Supplies tests with configuration text, the program's path, copies of the example files and CR
 * LF text.
 */
#include "support/test_support.h"

namespace vx::test {

std::string ConfigLines::text_of() const {
  std::string s = ansi + "\n" + text + "\n" + rip + "\n";
  for (const std::string& c : colours) s += c + "\n";
  return s + header + "\n" + footer + "\n";
}

std::string program_path() { return VXBULLET_PROGRAM; }

void copy_examples(const std::filesystem::path& dir) {
  copy_examples(dir, {"VXBULLET.CFG", "VALLTIME.DAT", "VEXO.MB4", "VEXO.SCR", "GAMEHIGH.DAT"});
}

void copy_examples(const std::filesystem::path& dir, std::initializer_list<const char*> names) {
  // copy_file throws if the target exists, so a name can be copied into a directory only once.
  for (const char* name : names)
    std::filesystem::copy_file(std::filesystem::path(VXBULLET_EXAMPLES_DIR) / name, dir / name);
}

// The input must have bare LF ends: a CR LF would become CR CR LF.
std::string crlf(const std::string& lf_text) {
  std::string out;
  for (char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace vx::test
