// The settings of one run, read once from the configuration file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

// Every text setting holds at most this many characters and a terminating
// zero; it is also the longest line the reader delivers.
inline constexpr std::size_t kMaxSettingLength = 256;

// The eight colour roles, numbered as their pairs in the colour table.
enum class ColourRole {
  heading_box_top_left = 1,
  heading_box_bottom_right = 2,
  credit_box_top_left = 3,
  credit_box_bottom_right = 4,
  title_text = 5,
  column_text = 6,
  score_text = 7,
  credit_text = 8,
};

// An ANSI select-graphic-rendition intensity (0 normal, 1 bold) and
// foreground (30-37); stored as read, never validated.
struct ColourPair {
  std::int16_t intensity;
  std::int16_t foreground;
};

// C0 to C16: the background code (40-47), then one pair per role.
struct ColourTable {
  static constexpr int kEntries = 17;
  std::array<std::int16_t, kEntries> entries{};

  std::int16_t background_code() const { return entries[0]; }
  ColourPair pair(ColourRole role) const {
    auto k = static_cast<std::size_t>(role);
    return ColourPair{entries[2 * k - 1], entries[2 * k]};
  }
};

struct Configuration {
  char ansi_path[kMaxSettingLength + 1] = {};
  char text_path[kMaxSettingLength + 1] = {};
  char rip_path[kMaxSettingLength + 1] = {};
  ColourTable colours;
  char screen_header[kMaxSettingLength + 1] = {};
  char screen_footer[kMaxSettingLength + 1] = {};
};

// "NONE", byte for byte, switches a path, the header or the footer off.
bool is_none(const char* setting);

}  // namespace vx
