// Reading the 22 significant lines of the configuration file.
#pragma once

#include <array>

#include "config/configuration.h"
#include "platform/text_reader.h"

namespace vx {

inline constexpr int kSignificantLines = 22;

// How the configuration file says its text is encoded.
enum class ConfigEncoding {
  bytes,  // no byte order mark: code page 437 bytes, used as they are
  utf8,   // a UTF-8 byte order mark: the header and footer are UTF-8
  utf16,  // a UTF-16 byte order mark: refused, nothing is read
};

struct ConfigReading {
  // The significant lines found: 22, or fewer when the input ended early.
  int settings = 0;
  ConfigEncoding encoding = ConfigEncoding::bytes;
  // The line of the file (from 1) that each setting came from, so that
  // messages can say where.
  std::array<int, kSignificantLines> lines{};
  // Lines longer than the reader takes whole (255 characters and the line
  // end): the first whose setting lost the characters after the 256th,
  // and the first whose rest was read as a setting of its own, moving the
  // settings after it. 0 when there is none.
  int cut_line = 0;
  int split_line = 0;
};

// Fills `config` from the lines of `reader`: lines whose first character is
// ';' are comments; the others are settings by position. Stops after the
// 22nd significant line; the settings after the last one found are left as
// they were. A UTF-8 byte order mark is not part of the first line, and
// then the header and footer are converted from UTF-8 to code page 437
// (paths stay bytes). A UTF-16 file is refused before its first line.
ConfigReading read_configuration(TextReader& reader, Configuration& config);

// A colour line as a number: leading white space, one optional sign, the
// decimal digits up to the first other character (none gives 0), kept as
// its low 16 bits taken as a signed value.
std::int16_t parse_colour_number(const char* line);

}  // namespace vx
