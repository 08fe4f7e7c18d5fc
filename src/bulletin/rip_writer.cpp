#include "bulletin/rip_writer.h"

namespace vx {
namespace {

// Palette index by the last digit of a code (30-37, 40-47).
constexpr std::uint16_t kNormalIndex[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint16_t kBrightIndex[8] = {8, 12, 10, 14, 9, 13, 11, 15};

constexpr char kBase36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A two-digit base-36 number, as RIPscrip coordinates are written.
void put_base36(int value, char* out) {
  out[0] = kBase36[(value / 36) % 36];
  out[1] = kBase36[value % 36];
}

// The ten row buttons span x 20 to 620, row i from y 88 + 16 i to 104 + 16 i.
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

}  // namespace

RipColourTable convert_rip_colours(const ColourTable& colours) {
  RipColourTable rip;
  const auto& c = colours.entries;
  for (std::size_t p = 0; p < ColourTable::kEntries; ++p) {
    std::int16_t v = c[p];
    if (v == 0 || v == 1) {
      // An intensity in the last entry has nothing to govern.
      if (++p == ColourTable::kEntries) break;
      if (c[p] >= 30 && c[p] <= 37) rip.entries[p] = (v == 0 ? kNormalIndex : kBrightIndex)[c[p] - 30];
    } else if (v >= 40 && v <= 47) {
      rip.entries[p] = kNormalIndex[v - 40];
    }
  }
  return rip;
}

void RipScreenWriter::write_hex(std::uint16_t value) {
  // "%02X": two digits for every palette index.
  out_.put_char(kBase36[(value >> 4) & 0xF]);
  out_.put_char(kBase36[value & 0xF]);
}

void RipScreenWriter::write_colour(ColourRole role) {
  out_.put("|c");
  write_hex(colours_.colour(role));
}

void RipScreenWriter::write_number(int value) {
  char digits[2];
  put_base36(value, digits);
  out_.put(std::string_view(digits, 2));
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
void RipScreenWriter::write_frame(ColourRole top_left, ColourRole bottom_right, int x0, int y0, int x1, int y1) {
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

void RipScreenWriter::write_button(std::string_view corners, std::string_view label) {
  out_.put("|1U");
  out_.put(corners);
  out_.put("0000<>");
  out_.put(label);
  out_.put("<>");
}

void RipScreenWriter::write_row_button(std::string_view corners, const ScoreRow& row) {
  out_.put("|1U");
  out_.put(corners);
  out_.put("0000<>");
  // RIPscrip text quoting; only a user name can hold these characters.
  for (char ch : row.view()) {
    if (ch == '\\' || ch == '|' || ch == '!') out_.put_char('\\');
    out_.put_char(ch);
  }
  out_.put("  <>\n");
}

void RipScreenWriter::write_scene_start(std::string_view window, std::string_view bar) {
  out_.put("!|1K|w");
  out_.put(window);
  out_.put("|W00|=00000001|S01");
  write_hex(colours_.background());
  out_.put("|B");
  out_.put(bar);
  out_.put("|Y00000100\n");
}

void RipScreenWriter::write_high_score_screen(const ScoreRow& alltime, const ScoreRow& last_month) {
  write_scene_start("0010271610", "0A08HI6W");

  out_.put("!");
  write_frame(ColourRole::heading_box_top_left, ColourRole::heading_box_bottom_right, 20, 16, 620, 80);
  write_frame(ColourRole::heading_box_top_left, ColourRole::heading_box_bottom_right, 20, 112, 620, 176);
  write_frame(ColourRole::credit_box_top_left, ColourRole::credit_box_bottom_right, 20, 208, 620, 240);
  out_.put("\n");

  write_button_style(ColourRole::score_text);
  write_row_button("0K2GH82W", alltime);
  write_button_style(ColourRole::score_text);
  write_row_button("0K54H85K", last_month);

  write_button_style(ColourRole::title_text);
  write_button("0U0OGY14", title_of(HeadingKind::alltime).text);
  out_.put("\n!");
  write_button("0U3CGY3S", title_of(HeadingKind::last_month).text);
  out_.put("\n");

  // The first pair of column-heading buttons shares one line.
  static const ColumnLabels labels;

  write_button_style(ColourRole::column_text);
  write_button("0U14GY1K", labels.first());
  write_button("0U1KGY20", labels.second());
  out_.put("\n!");
  write_button("0U3SGY48", labels.first());
  out_.put("\n!");
  write_button("0U48GY4O", labels.second());
  out_.put("\n");

  write_button_style(ColourRole::credit_text);
  write_button("0U60GY6G", kCreditLine.text);
  out_.put("\n");
}

void RipScreenWriter::write_list_screen_head(ListScreen screen) {
  write_scene_start("0012271610", "0A08HI88");

  out_.put("!");
  write_frame(ColourRole::heading_box_top_left, ColourRole::heading_box_bottom_right, 20, 16, 620, 80);
  write_frame(ColourRole::credit_box_top_left, ColourRole::credit_box_bottom_right, 20, 256, 620, 288);
  out_.put("\n");

  HeadingKind kind = screen == ListScreen::top_ten ? HeadingKind::top_ten : HeadingKind::single_game;
  write_button_style(ColourRole::title_text);
  write_button("0U0OGY14", title_of(kind).text);
  out_.put("\n");

  static const ColumnLabels labels;
  write_button_style(ColourRole::column_text);
  write_button("0U14GY1K", labels.first());
  write_button("0U1KGY20", labels.second());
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
  char corners[8] = {'0', 'K', 0, 0, 'H', '8', 0, 0};
  put_base36(top, corners + 2);
  put_base36(top + kRowHeight, corners + 6);
  write_row_button(std::string_view(corners, sizeof corners), row);
}

void RipScreenWriter::write_list_screen_tail() {
  write_button_style(ColourRole::credit_text);
  write_button("0U7CGY7S", kCreditLine.text);
  out_.put("\n");
}

}  // namespace vx
