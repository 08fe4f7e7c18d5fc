#include "bulletin/rip_writer.h"

#include "bulletin/ega_colours.h"

namespace vx {
namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The geometry of the scenes, in screen pixels (text windows in cells).
constexpr RipBox kHighScoreTextWindow{0, 36, 79, 42};
constexpr RipBox kListTextWindow{0, 38, 79, 42};
constexpr RipBox kHighScoreBar{10, 8, 630, 248};
constexpr RipBox kListBar{10, 8, 630, 296};
constexpr RipBox kTopHeadingFrame{20, 16, 620, 80};
constexpr RipBox kLastMonthHeadingFrame{20, 112, 620, 176};
constexpr RipBox kHighScoreCreditFrame{20, 208, 620, 240};
constexpr RipBox kListCreditFrame{20, 256, 620, 288};
constexpr RipBox kTopTitle{30, 24, 610, 40};
constexpr RipBox kTopColumnHeadings[2] = {{30, 40, 610, 56}, {30, 56, 610, 72}};
constexpr RipBox kLastMonthTitle{30, 120, 610, 136};
constexpr RipBox kLastMonthColumnHeadings[2] = {{30, 136, 610, 152}, {30, 152, 610, 168}};
constexpr RipBox kAlltimeRow{20, 88, 620, 104};
constexpr RipBox kLastMonthRow{20, 184, 620, 200};
constexpr RipBox kHighScoreCredit{30, 216, 610, 232};
constexpr RipBox kListCredit{30, 264, 610, 280};

// The ten row buttons of a list span the alltime row's x, row i from y
// 88 + 16 i to 104 + 16 i.
constexpr int kFirstRowTop = 88;
constexpr int kRowHeight = 16;

// The column-heading labels: the 75 interior characters of the text
// screen's column-heading lines, spaces included.
class ColumnLabels {
 public:
  ColumnLabels() {
    for (int i = 0; i < 2; ++i) {
      const BoxText& line = kColumnHeadings[i];
      char* out = text_[i];
      for (std::size_t s = 0; s < line.spaces_before; ++s) *out++ = ' ';
      for (char ch : line.text) *out++ = ch;
      for (std::size_t s = 0; s < line.spaces_after; ++s) *out++ = ' ';
    }
  }
  std::string_view first() const { return std::string_view(text_[0], kInteriorWidth); }
  std::string_view second() const { return std::string_view(text_[1], kInteriorWidth); }

 private:
  char text_[2][kInteriorWidth];
};

bool is_variable_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Whether the '$' at `at` opens a RIPscrip text variable: one or more
// letters, digits or underscores and a closing '$', which may itself open
// the next one ("$A$B$").
bool begins_text_variable(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && is_variable_character(text[end])) ++end;
  return end > at + 1 && end < text.size() && text[end] == '$';
}

const ColumnLabels& column_labels() {
  static const ColumnLabels labels;
  return labels;
}

}  // namespace

RipColourTable convert_rip_colours(const ColourTable& colours) {
  RipColourTable rip;
  const auto& c = colours.entries;
  for (std::size_t p = 0; p < ColourTable::kEntries; ++p) {
    std::int16_t v = c[p];
    if (v == 0 || v == 1) {
      // An intensity in the last entry has nothing to govern.
      if (++p == ColourTable::kEntries) break;
      if (c[p] >= 30 && c[p] <= 37) rip.entries[p] = ega_of_sgr(c[p] - 30, v == 1);
    } else if (v >= 40 && v <= 47) {
      rip.entries[p] = ega_of_sgr(v - 40, false);
    }
  }
  return rip;
}

void RipScreenWriter::write_hex(std::uint16_t value) {
  // "%02X": two digits for every palette index.
  out_.put_char(kDigits[(value >> 4) & 0xF]);
  out_.put_char(kDigits[value & 0xF]);
}

void RipScreenWriter::write_colour(ColourRole role) {
  out_.put("|c");
  write_hex(colours_.colour(role));
}

void RipScreenWriter::write_number(int value, int digits) {
  int scale = 1;
  for (int i = 1; i < digits; ++i) scale *= 36;
  for (; scale > 0; scale /= 36) out_.put_char(kDigits[(value / scale) % 36]);
}

void RipScreenWriter::write_box(const RipBox& box) {
  write_number(box.x0);
  write_number(box.y0);
  write_number(box.x1);
  write_number(box.y1);
}

void RipScreenWriter::write_line(int x0, int y0, int x1, int y1) {
  out_.put("|L");
  write_number(x0);
  write_number(y0);
  write_number(x1);
  write_number(y1);
}

// Left edge down and top edge across in the first colour, then the right
// edge down and the bottom edge back in the second.
void RipScreenWriter::write_frame(ColourRole top_left, ColourRole bottom_right, const RipBox& box) {
  const auto [x0, y0, x1, y1] = box;
  write_colour(top_left);
  write_line(x0, y0, x0, y1);
  write_line(x0, y0, x1, y0);
  write_colour(bottom_right);
  write_line(x1, y0, x1, y1);
  write_line(x1, y1, x0, y1);
}

void RipScreenWriter::write_button_style(ColourRole role) {
  out_.put("!|1B000002007403");
  write_hex(colours_.colour(role));
  out_.put("000F08");
  write_hex(colours_.background());
  out_.put("00000F07000000");
}

void RipScreenWriter::write_button(const RipBox& box, std::string_view label) {
  out_.put("|1U");
  write_box(box);
  out_.put("0000<>");
  out_.put(label);
  out_.put("<>");
}

void RipScreenWriter::write_row_button(const RipBox& box, const ScoreRow& row) {
  out_.put("|1U");
  write_box(box);
  out_.put("0000<>");
  // Only the user name can hold any of the characters below, and the
  // spaces around it end every pair, so the whole row is scanned as is.
  std::string_view text = row.view();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (ch == '<' && next == '>') {
      // The terminal splits a button's text at every "<>", quoted or not.
      out_.put("< ");
      continue;
    }
    // A quoted bar right after a quoted backslash is read as a command, and
    // "$WORD$" as a text variable, quoted or not.
    if ((ch == '\\' && next == '|') || (ch == '$' && begins_text_variable(text, i))) ch = '?';
    // RIPscrip text quoting.
    if (ch == '\\' || ch == '|' || ch == '!') out_.put_char('\\');
    out_.put_char(ch);
  }
  out_.put("  <>\n");
}

void RipScreenWriter::write_scene_start(const RipBox& text_window, const RipBox& bar) {
  out_.put("!|1K|w");
  write_box(text_window);
  write_number(1, 1);  // wrap on
  write_number(0, 1);  // the 8x8 font
  out_.put("|W00|=00000001|S01");
  write_hex(colours_.background());
  out_.put("|B");
  write_box(bar);
  out_.put("|Y00000100\n");
}

void RipScreenWriter::write_high_score_screen(const ScoreRow& alltime, const ScoreRow& last_month) {
  write_scene_start(kHighScoreTextWindow, kHighScoreBar);

  out_.put("!");
  write_frame(ColourRole::heading_box_top_left, ColourRole::heading_box_bottom_right, kTopHeadingFrame);
  write_frame(ColourRole::heading_box_top_left, ColourRole::heading_box_bottom_right, kLastMonthHeadingFrame);
  write_frame(ColourRole::credit_box_top_left, ColourRole::credit_box_bottom_right, kHighScoreCreditFrame);
  out_.put("\n");

  write_button_style(ColourRole::score_text);
  write_row_button(kAlltimeRow, alltime);
  write_button_style(ColourRole::score_text);
  write_row_button(kLastMonthRow, last_month);

  write_button_style(ColourRole::title_text);
  write_button(kTopTitle, title_of(HeadingKind::alltime).text);
  out_.put("\n!");
  write_button(kLastMonthTitle, title_of(HeadingKind::last_month).text);
  out_.put("\n");

  // The first pair of column-heading buttons shares one line.
  const ColumnLabels& labels = column_labels();
  write_button_style(ColourRole::column_text);
  write_button(kTopColumnHeadings[0], labels.first());
  write_button(kTopColumnHeadings[1], labels.second());
  out_.put("\n!");
  write_button(kLastMonthColumnHeadings[0], labels.first());
  out_.put("\n!");
  write_button(kLastMonthColumnHeadings[1], labels.second());
  out_.put("\n");

  write_button_style(ColourRole::credit_text);
  write_button(kHighScoreCredit, kCreditLine.text);
  out_.put("\n");
}

void RipScreenWriter::write_list_screen_head(ListScreen screen) {
  write_scene_start(kListTextWindow, kListBar);

  out_.put("!");
  write_frame(ColourRole::heading_box_top_left, ColourRole::heading_box_bottom_right, kTopHeadingFrame);
  write_frame(ColourRole::credit_box_top_left, ColourRole::credit_box_bottom_right, kListCreditFrame);
  out_.put("\n");

  HeadingKind kind = screen == ListScreen::top_ten ? HeadingKind::top_ten : HeadingKind::single_game;
  write_button_style(ColourRole::title_text);
  write_button(kTopTitle, title_of(kind).text);
  out_.put("\n");

  write_button_style(ColourRole::column_text);
  write_button(kTopColumnHeadings[0], column_labels().first());
  write_button(kTopColumnHeadings[1], column_labels().second());
  out_.put("\n");
}

void RipScreenWriter::write_list_row(int index, const ScoreRow& row) {
  // Only row 0 carries the style line; rows 1 to 9 draw in its style.
  if (index == 0) {
    write_button_style(ColourRole::score_text);
  } else {
    out_.put("!");
  }
  int top = kFirstRowTop + kRowHeight * index;
  write_row_button(RipBox{kAlltimeRow.x0, top, kAlltimeRow.x1, top + kRowHeight}, row);
}

void RipScreenWriter::write_list_screen_tail() {
  write_button_style(ColourRole::credit_text);
  write_button(kListCredit, kCreditLine.text);
  out_.put("\n");
}

}  // namespace vx
