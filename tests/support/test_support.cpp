#include "support/test_support.h"

namespace vx::test {

std::string ConfigLines::text_of() const {
  std::string s = ansi + "\n" + text + "\n" + rip + "\n";
  for (const std::string& c : colours) s += c + "\n";
  return s + header + "\n" + footer + "\n";
}

std::string program_path() { return VXBULLET_PROGRAM; }

std::string crlf(const std::string& lf_text) {
  std::string out;
  for (char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace vx::test
