/*
 * Turns a screen's boxes and score rows into coloured text on the given stream. The constructor
 * formats one escape per colour role, and the write methods then only copy those stored bytes, so
 * the colour table is not read again. Heading and credit boxes share the same two private methods:
 * a top rule, text lines, a bottom rule. The order of boxes and rows is left to the caller.
 */
#include "bulletin/ansi_writer.h"

#include <cstdio>

namespace vx {
namespace {

// The space comes before the reset, so it still takes the line's last colours, background
// included.
constexpr std::string_view kLineEnd = " \x1B[0m\n";

}  // namespace

AnsiScreenWriter::AnsiScreenWriter(TextOutputStream& out, const ColourTable& colours) : out_(out) {
  for (int k = 1; k <= 8; ++k) {
    ColourPair pair = colours.pair(static_cast<ColourRole>(k));
    Escape& e = escapes_[k - 1];
    // Intensity 1, foreground 33 and background 44 give "ESC[0;1;33;44m", 12 characters. The
    // leading 0 clears earlier attributes, so a bold stretch does not leak into the next one.
    int n = std::snprintf(e.text, sizeof e.text, "\x1B[0;%d;%d;%dm", pair.intensity, pair.foreground,
                          colours.background_code());
    e.length = static_cast<std::size_t>(n);
  }
}

void AnsiScreenWriter::write_rule(ColourRole left, ColourRole right, bool top) {
  out_.put(esc(left).view());
  out_.put_char(' ');
  // The two colours meet at opposite corners: the top line changes colour just before its right
  // corner, the bottom line just after its left one.
  if (top) {
    out_.put_char(kTopLeft);
    out_.put_repeated(kRule, kInteriorWidth);
    out_.put(esc(right).view());
    out_.put_char(kTopRight);
  } else {
    out_.put_char(kBottomLeft);
    out_.put(esc(right).view());
    out_.put_repeated(kRule, kInteriorWidth);
    out_.put_char(kBottomRight);
  }
  out_.put(kLineEnd);
}

void AnsiScreenWriter::write_text_line(ColourRole left, ColourRole inner, ColourRole right, const BoxText& line,
                                       Spacing spacing) {
  out_.put(esc(left).view());
  out_.put_char(' ');
  out_.put_char(kEdge);
  // Every escape sets the same background, so this order changes the bytes but not the background
  // behind the spaces.
  if (spacing == Spacing::escape_then_spaces) {
    out_.put(esc(inner).view());
    out_.put_repeated(' ', line.spaces_before);
  } else {
    out_.put_repeated(' ', line.spaces_before);
    out_.put(esc(inner).view());
  }
  out_.put(line.text);
  if (spacing == Spacing::credit) {
    out_.put(esc(right).view());
    out_.put_repeated(' ', line.spaces_after);
  } else {
    out_.put_repeated(' ', line.spaces_after);
    out_.put(esc(right).view());
  }
  out_.put_char(kEdge);
  out_.put(kLineEnd);
}

void AnsiScreenWriter::write_heading_box(HeadingKind kind) {
  // The all-time box opens its text colour right after the left edge; the
  // others after the leading spaces.
  Spacing spacing = kind == HeadingKind::alltime ? Spacing::escape_then_spaces : Spacing::spaces_then_escape;
  constexpr ColourRole left = ColourRole::heading_box_top_left;
  constexpr ColourRole right = ColourRole::heading_box_bottom_right;
  write_rule(left, right, true);
  write_text_line(left, ColourRole::title_text, right, title_of(kind), spacing);
  write_text_line(left, ColourRole::column_text, right, kColumnHeadings[0], spacing);
  write_text_line(left, ColourRole::column_text, right, kColumnHeadings[1], spacing);
  write_rule(left, right, false);
}

// Nothing is filtered here: make_score_row has already replaced the name's control bytes, so a
// stored ESC does not reach the stream.
void AnsiScreenWriter::write_score_row(const ScoreRow& row) {
  out_.put(esc(ColourRole::score_text).view());
  out_.put(row.view());
  out_.put(kLineEnd);
}

void AnsiScreenWriter::write_credit_box() {
  constexpr ColourRole left = ColourRole::credit_box_top_left;
  constexpr ColourRole right = ColourRole::credit_box_bottom_right;
  write_rule(left, right, true);
  write_text_line(left, ColourRole::credit_text, right, kCreditLine, Spacing::credit);
  write_rule(left, right, false);
}

}  // namespace vx
