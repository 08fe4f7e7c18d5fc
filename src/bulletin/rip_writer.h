// The RIPscrip screen file: each screen one scene of a background bar,
// frames drawn as lines, and every text as the label of a plain button.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "bulletin/screen_layout.h"
#include "config/configuration.h"
#include "platform/output_stream.h"
#include "scores/score_row.h"

namespace vx {

// RIPscrip palette indices (0-15, the EGA default palette) in the
// positions of the colour table: entry 0 the background, entry 2k the
// colour of pair k. Entries that nothing stored stay 0.
struct RipColourTable {
  std::array<std::uint16_t, ColourTable::kEntries> entries{};

  std::uint16_t background() const { return entries[0]; }
  std::uint16_t colour(ColourRole role) const { return entries[2 * static_cast<std::size_t>(role)]; }
};

// Converts by a scan over the values, not the positions: a 0 or 1 is an
// intensity for the entry after it, anything else a background code for
// its own entry; values out of place shift which entries pair up.
RipColourTable convert_rip_colours(const ColourTable& colours);

// A rectangle on the 640x350 RIPscrip screen, corners inclusive.
struct RipBox {
  int x0, y0, x1, y1;
};

class RipScreenWriter {
 public:
  RipScreenWriter(TextOutputStream& out, const RipColourTable& colours) : out_(out), colours_(colours) {}

  void write_high_score_screen(const ScoreRow& alltime, const ScoreRow& last_month);
  void write_list_screen_head(ListScreen screen);
  // `index` is the row's position, 0 to 9, in the pass over the list file.
  void write_list_row(int index, const ScoreRow& row);
  void write_list_screen_tail();

 private:
  // "!|1B...": the button style of every following button, with the label
  // colour of `role` on the background.
  void write_button_style(ColourRole role);
  // "|1U" with the button's corners and the label between "<>" marks.
  void write_button(const RipBox& box, std::string_view label);
  // A score row's button: its label is the row and two spaces,
  // RIPscrip-quoted, with each "<>" of the name written "< >" and the
  // backslash of "\|" and the '$' that opens "$WORD$" written '?'. No name
  // character takes more than two label characters.
  void write_row_button(const RipBox& box, const ScoreRow& row);
  void write_frame(ColourRole top_left, ColourRole bottom_right, const RipBox& box);
  void write_line(int x0, int y0, int x1, int y1);
  void write_box(const RipBox& box);
  // A RIPscrip number: `digits` base-36 digits, as every coordinate is
  // written.
  void write_number(int value, int digits = 2);
  // The scene's text window (in 8x8 cells) and background bar.
  void write_scene_start(const RipBox& text_window, const RipBox& bar);
  void write_colour(ColourRole role);
  void write_hex(std::uint16_t value);

  TextOutputStream& out_;
  const RipColourTable& colours_;
};

}  // namespace vx
