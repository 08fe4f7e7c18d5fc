/*
 * Turns the bytes of a character stream into cursor moves and colour changes, without storing any
 * screen cells. Escapes are read by read_control_sequence, whose result feeds SgrColours::apply or
 * TextCursor::move; other bytes go to text_byte. A caller runs before_byte ahead of each byte and
 * calls written after a byte reported as a character, because text_byte itself does not step past
 * it.
 */
#include "preview/text_cursor.h"

#include <algorithm>

namespace vxpreview {

namespace {
constexpr std::uint8_t kLineFeed = '\n', kReturn = '\r', kTab = '\t', kBackspace = 8, kEndOfFile = 26;
constexpr long kMaxParam = 1000000;
}  // namespace

ControlSequence read_control_sequence(std::span<const std::uint8_t> bytes, std::size_t pos) {
  ControlSequence s;
  std::size_t i = pos;
  for (; i < bytes.size(); ++i) {
    std::uint8_t c = bytes[i];
    if (c >= '0' && c <= '9') {
      long& p = s.params[s.count - 1];
      // Capping at each digit keeps the sum at 10,000,009 or less, which fits even a 32-bit long.
      p = std::min(p * 10 + (c - '0'), kMaxParam);
    } else if (c == ';') {
      if (s.count < ControlSequence::kMaxParams) s.params[s.count++] = 0;
    } else if (c >= 0x40 && c <= 0x7E) {
      s.final = c;
      break;
    } else if (c == kEscape) {
      // An escape starts a new sequence: this one ends unfinished before it.
      s.end = i - 1;
      return s;
    } else if (c < 0x20) {
      break;
    }
  }
  // If the input ran out, `i` equals the size and is pulled back to the last byte.
  s.end = std::min(i, bytes.size() - 1);
  return s;
}

void SgrColours::apply(const ControlSequence& sgr) {
  // Parameters act from left to right: "0;1;31" resets, then gives bold red. A bare "ESC[m" holds
  // one parameter of 0, so it resets.
  for (std::size_t i = 0; i < sgr.count; ++i) {
    long p = sgr.params[i];
    if (p == 0) {
      *this = SgrColours{};
    } else if (p == 1) {
      bold = true;
    } else if (p == 22) {
      bold = false;
    } else if (p == 7) {
      reverse = true;
    } else if (p == 27) {
      reverse = false;
    } else if (p >= 30 && p <= 37) {
      foreground = static_cast<std::uint8_t>(p - 30);
    } else if (p >= 40 && p <= 47) {
      background = static_cast<std::uint8_t>(p - 40);
    }
  }
}

std::uint8_t SgrColours::shown_foreground() const {
  // Foreground 1 and background 4 with bold and reverse show as 4 | 8 = 12 on 1.
  return static_cast<std::uint8_t>((reverse ? background : foreground) | (bold ? 8 : 0));
}

std::uint8_t SgrColours::shown_background() const { return reverse ? foreground : background; }

void TextCursor::next_row() {
  row_ = std::min(row_ + 1, kMaxRow);
  column_ = 0;
}

TextCursor::Step TextCursor::text_byte(std::uint8_t b) {
  switch (b) {
    case kLineFeed:
      if (rules_.line_feed_returns) {
        next_row();
      } else {
        row_ = std::min(row_ + 1, kMaxRow);
      }
      return Step::nothing;
    case kReturn:
      if (!rules_.line_feed_returns) column_ = 0;
      return Step::nothing;
    case kTab:
      if (rules_.tab_adds_eight) {
        column_ += 8;
      } else {
        // Column 5 goes to 8, but column 75 to 79 instead of 80.
        column_ = std::min((column_ / 8 + 1) * 8, rules_.columns - 1);
      }
      return Step::nothing;
    default: break;
  }
  if (rules_.controls_are_characters) {
    if (b == kEndOfFile) return Step::end;
  } else if (b < 0x20) {
    if (b == kBackspace && column_ > 0) --column_;
    return Step::nothing;
  }
  // A full row leaves the column at 80 until another character comes, so a carriage return in
  // between stays on the same row.
  if (column_ >= rules_.columns && !rules_.wrap_before_any_byte) {
    if (!rules_.wrap) return Step::nothing;
    next_row();
  }
  return Step::character;
}

bool TextCursor::move(const ControlSequence& s) {
  long n = std::max(s.param(0), 1L);
  switch (s.final) {
    case 'A': row_ = std::max(row_ - n, 0L); break;
    case 'B': row_ = std::min(row_ + n, kMaxRow); break;
    // May stop one past the last column, where the wrap rules take over.
    case 'C': column_ = std::min(column_ + n, rules_.columns); break;
    case 'D': column_ = std::max(column_ - n, 0L); break;
    case 'H':
    case 'f':
      // Positions count from 1 in the sequence and from 0 here; a missing one reads as 0 and is
      // raised to 1, the first row or column.
      row_ = std::max(s.param(0), 1L) - 1;
      column_ = std::max(s.param(1), 1L) - 1;
      break;
    case 's':
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case 'u':
      row_ = saved_row_;
      column_ = saved_column_;
      break;
    case 'J':
      if (s.param(0) != 2) break;
      row_ = column_ = 0;
      return true;
    default: break;
  }
  return false;
}

}  // namespace vxpreview
