// The plain code page 437 screen file.
#pragma once

#include "bulletin/screen_layout.h"
#include "platform/output_stream.h"
#include "scores/score_row.h"

namespace vx {

class TextScreenWriter {
 public:
  explicit TextScreenWriter(TextOutputStream& out) : out_(out) {}

  // Top rule, title, the two column-heading lines, bottom rule.
  void write_heading_box(HeadingKind kind);
  // The row as it comes, one space, the line end.
  void write_score_row(const ScoreRow& row);
  // Top rule, credit line, bottom rule.
  void write_credit_box();

 private:
  void write_rule(char left, char right);
  void write_text_line(const BoxText& line);

  TextOutputStream& out_;
};

}  // namespace vx
