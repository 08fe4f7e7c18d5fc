// Reading the 22 significant lines of the configuration file.
#pragma once

#include "config/configuration.h"
#include "platform/text_reader.h"

namespace vx {

inline constexpr int kSignificantLines = 22;

// Fills `config` from the lines of `reader`: lines whose first character is
// ';' are comments; the others are settings by position. Stops after the
// 22nd significant line. Returns the number of significant lines found,
// less than 22 when the input ended early (the settings after them are left
// as they were).
int read_configuration(TextReader& reader, Configuration& config);

// A colour line as a number: leading white space, one optional sign, the
// decimal digits up to the first other character (none gives 0), kept as
// its low 16 bits taken as a signed value.
std::int16_t parse_colour_number(const char* line);

}  // namespace vx
