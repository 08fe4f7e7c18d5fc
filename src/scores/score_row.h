// The text of one score: the name centred in 35 columns, then four number
// columns; 78 characters for an ordinary record.
#pragma once

#include <cstddef>
#include <string_view>

#include "scores/score_record.h"

namespace vx {

struct ScoreRow {
  // 36 name characters and no pads, then the widest numbers:
  // "  " + 10, "  " + 6 ("-32768"), "  " + 10, "  -128--128--32768".
  static constexpr std::size_t kMaxLength = 36 + 12 + 8 + 12 + 18;
  static constexpr std::size_t kNameWidth = 35;

  char text[kMaxLength + 1] = {};
  std::size_t length = 0;

  std::string_view view() const { return std::string_view(text, length); }
};

// Centres the user name (an odd free count puts the extra space on the
// right) and formats the numbers as "  %10lu  %5d  %10lu  %02d-%02d-%04d"
// would. Name bytes that could act on a caller's terminal or BBS are shown
// as '?', one for one, so centring and row length do not change: control
// bytes 0x01-0x1F and 0x7F; then, judged on that name, every '@' of a name
// that holds two or more; a '|' before one of "{[@#$&!" or two ASCII
// letters or digits; a '%' before '%' or two ASCII letters or digits; a
// lone '@' before an ASCII digit, an upper-case letter, '#' or '!'; a '~'
// before '#'; and a
// first byte '!', '%', '$' or '&' of a name of 34 bytes or more, whose row
// starts with it.
ScoreRow make_score_row(const ScoreRecord& record);

}  // namespace vx
