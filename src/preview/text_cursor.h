// What text and its escapes do on a character screen, shared by the ANSI
// screen, the RIPscrip text window and the row bound that is checked before
// a text or ANSI file is drawn: one reader of control sequences, one set of
// SGR colours and one cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vxpreview {

inline constexpr std::uint8_t kEscape = 27;

// One control sequence, "ESC [" parameters final. A missing or empty
// parameter reads as 0; numbers stop growing at 1,000,000.
struct ControlSequence {
  static constexpr std::size_t kMaxParams = 32;
  std::array<long, kMaxParams> params{};
  std::size_t count = 1;
  std::uint8_t final = 0;  // 0: the sequence never finished
  std::size_t end = 0;     // index of its last byte
  long param(std::size_t i) const { return i < count ? params[i] : 0; }
};

// Reads the sequence whose parameters start at `pos` (just after "ESC["):
// parameter bytes (digits and ';'; the other private ones kept out of the
// numbers), intermediates, then a final byte from 0x40 to 0x7E. A control
// byte before a final one ends it unfinished, as does the end of the input;
// an escape ends it just before itself, so that it starts the next sequence
// ("ESC[ESC[0mx" shows "x").
// `pos` is at most the size of `bytes`, which is not empty.
ControlSequence read_control_sequence(std::span<const std::uint8_t> bytes, std::size_t pos);

// The colours that SGR escapes ("ESC[...m") choose, in the SGR numbering
// (0 black, 1 red, ... 7 light grey; plus 8 for the bright forms): 0 resets,
// 1 bold and 22 not, 7 reverse and 27 not, 30-37 foreground, 40-47
// background. Others, blink among them, change nothing.
struct SgrColours {
  std::uint8_t foreground = 7, background = 0;  // 0 to 7
  bool bold = false, reverse = false;

  void apply(const ControlSequence& sgr);
  // What a cell written now shows: bold brightens the foreground; reverse
  // swaps the two and keeps the brightness on the foreground.
  std::uint8_t shown_foreground() const;
  std::uint8_t shown_background() const;
};

// How a screen moves its cursor through text. The defaults are a
// terminal's, as in the RIPscrip text window.
struct CursorRules {
  long columns = 80;
  // A row continues on the next one when a character passes its last
  // column; without it such characters are not shown.
  bool wrap = true;
  // True: the cursor goes on to the next row as soon as it stands just past
  // the last column, whatever the next byte (so 80 characters and a line
  // feed end two rows lower); false: only when a character is written there.
  bool wrap_before_any_byte = false;
  // A line feed also returns to column 0 and a carriage return does
  // nothing; false: a carriage return goes to column 0, a line feed down.
  bool line_feed_returns = false;
  // A tab goes on 8 columns, unbounded; false: to the next multiple of 8
  // but no further than the last column.
  bool tab_adds_eight = false;
  // Control bytes other than line feed, carriage return and tab are shown
  // as characters, and Ctrl-Z ends the file; false: a backspace moves one
  // column back and the other control bytes are not shown.
  bool controls_are_characters = false;
};

// The rules of the text and ANSI pictures: 80 columns, as libansilove lays
// a file out with iCE colours off.
inline constexpr CursorRules kAnsiPictureRules = {80, true, true, true, true, true};

// The cursor on a screen of `rules.columns` columns and unbounded rows.
// Cursor-moving escapes: A/B/C/D, H/f, s/u; 2J clears (the caller empties
// the screen).
class TextCursor {
 public:
  // Rows stop growing here, so that no input overflows a count.
  static constexpr long kMaxRow = 1L << 30;

  explicit TextCursor(const CursorRules& rules) : rules_(rules) {}

  enum class Step { nothing, character, end };

  // Called before each byte of the input, escapes included: the wrap of
  // `wrap_before_any_byte`.
  void before_byte() {
    if (rules_.wrap_before_any_byte && column_ == rules_.columns) next_row();
  }

  // A byte of text outside escapes. `character`: the byte is shown at
  // (row(), column()); call written() after showing it, or not, when the
  // cell is off the screen. `end`: Ctrl-Z ends the file.
  Step text_byte(std::uint8_t b);
  void written() { ++column_; }

  // The cursor moves of a control sequence; true when it clears the screen.
  bool move(const ControlSequence& s);

  long row() const { return row_; }
  long column() const { return column_; }
  void set_position(long row, long column) {
    row_ = row;
    column_ = column;
  }

 private:
  void next_row();

  CursorRules rules_;
  long row_ = 0, column_ = 0, saved_row_ = 0, saved_column_ = 0;
};

}  // namespace vxpreview
