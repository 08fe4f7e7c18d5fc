/*
 * Builds each box from a top rule, text lines and a bottom rule, sent straight to the caller's
 * stream, so the order of calls is the order on the screen.
 */
#include "bulletin/text_writer.h"

namespace vx {

void TextScreenWriter::write_rule(char left, char right) {
  out_.put_char(' ');
  out_.put_char(left);
  out_.put_repeated(kRule, kInteriorWidth);
  out_.put_char(right);
  out_.put_char('\n');
}

// No padding or cutting happens here: the right edge meets the rules' corners only because
// screen_layout.h asserts that each line adds up to 75.
void TextScreenWriter::write_text_line(const BoxText& line) {
  out_.put_char(' ');
  out_.put_char(kEdge);
  out_.put_repeated(' ', line.spaces_before);
  out_.put(line.text);
  out_.put_repeated(' ', line.spaces_after);
  out_.put_char(kEdge);
  out_.put_char('\n');
}

void TextScreenWriter::write_heading_box(HeadingKind kind) {
  write_rule(kTopLeft, kTopRight);
  write_text_line(title_of(kind));
  write_text_line(kColumnHeadings[0]);
  write_text_line(kColumnHeadings[1]);
  write_rule(kBottomLeft, kBottomRight);
}

void TextScreenWriter::write_score_row(const ScoreRow& row) {
  out_.put(row.view());
  out_.put(" \n");
}

void TextScreenWriter::write_credit_box() {
  write_rule(kTopLeft, kTopRight);
  write_text_line(kCreditLine);
  write_rule(kBottomLeft, kBottomRight);
}

}  // namespace vx
