// The ANSI colour screen file: the text screen's boxes and rows, each
// coloured stretch opened by a select-graphic-rendition escape and each
// line closed by a reset.
#pragma once

#include <cstddef>
#include <string_view>

#include "bulletin/screen_layout.h"
#include "config/configuration.h"
#include "platform/output_stream.h"
#include "scores/score_row.h"

namespace vx {

class AnsiScreenWriter {
 public:
  AnsiScreenWriter(TextOutputStream& out, const ColourTable& colours);

  void write_heading_box(HeadingKind kind);
  void write_score_row(const ScoreRow& row);
  void write_credit_box();

 private:
  // ESC "[0;" intensity ";" foreground ";" background "m", each number as
  // stored: "-32768" is the widest.
  struct Escape {
    char text[4 + 3 * 7 + 1];
    std::size_t length;
    std::string_view view() const { return std::string_view(text, length); }
  };
  // Where the escape of a text line's inner colour stands against the
  // spaces around the text.
  enum class Spacing {
    escape_then_spaces,  // escape, spaces, text, spaces, right edge
    spaces_then_escape,  // spaces, escape, text, spaces, right edge
    credit,              // spaces, escape, text, right edge, spaces
  };

  const Escape& esc(ColourRole role) const { return escapes_[static_cast<int>(role) - 1]; }
  void write_rule(ColourRole left, ColourRole right, bool top);
  void write_text_line(ColourRole left, ColourRole inner, ColourRole right, const BoxText& line, Spacing spacing);

  TextOutputStream& out_;
  Escape escapes_[8];
};

}  // namespace vx
