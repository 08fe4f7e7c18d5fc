#include "preview/ansi_screen.h"

#include <algorithm>

namespace vxpreview {

namespace {

constexpr std::uint8_t kLineFeed = '\n', kReturn = '\r', kTab = '\t', kEndOfFile = 26, kEscape = 27;

// Parameters of one control sequence; a missing or empty one reads as 0.
struct Sequence {
  std::vector<long> params;
  std::uint8_t final = 0;
  std::size_t end = 0;  // index of the final byte
  long param(std::size_t i) const { return i < params.size() ? params[i] : 0; }
};

// Reads the sequence after "ESC[" starting at `pos`: parameter bytes
// (digits and ';', and the other private ones, kept out of the numbers),
// intermediates, then a final byte from 0x40 to 0x7E. Without one the
// sequence runs to the end of the input and `final` stays 0.
Sequence read_sequence(std::span<const std::uint8_t> bytes, std::size_t pos) {
  Sequence s;
  s.params.push_back(0);
  std::size_t i = pos;
  for (; i < bytes.size(); ++i) {
    std::uint8_t c = bytes[i];
    if (c >= '0' && c <= '9') {
      s.params.back() = std::min(s.params.back() * 10 + (c - '0'), 1000000L);
    } else if (c == ';') {
      if (s.params.size() < 32) s.params.push_back(0);
    } else if (c >= 0x40 && c <= 0x7E) {
      s.final = c;
      break;
    } else if (c < 0x20) {
      break;  // a control byte ends a sequence that never finished
    }
  }
  s.end = std::min(i, bytes.size() - 1);
  return s;
}

}  // namespace

AnsiScreen interpret_ansi(std::span<const std::uint8_t> bytes, long max_rows) {
  AnsiScreen screen;
  long row = 0, column = 0, saved_row = 0, saved_column = 0;
  std::uint8_t foreground = 7, background = 0;
  bool bold = false, reverse = false;
  auto put = [&](unsigned char c) {
    if (column >= 0 && column < AnsiScreen::kColumns && row < max_rows) {
      auto r = static_cast<std::size_t>(row);
      if (screen.rows.size() <= r) screen.rows.resize(r + 1);
      AnsiCell& cell = screen.rows[r][static_cast<std::size_t>(column)];
      cell.character = c;
      cell.written = true;
      if (reverse) {
        cell.foreground = static_cast<std::uint8_t>(background | (foreground & 8));
        cell.background = static_cast<std::uint8_t>(foreground & 7);
      } else {
        cell.foreground = foreground;
        cell.background = background;
      }
    }
    ++column;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (column == AnsiScreen::kColumns) {
      ++row;
      column = 0;
    }
    std::uint8_t b = bytes[i];
    if (b == kLineFeed) {
      ++row;
      column = 0;
    } else if (b == kReturn) {
    } else if (b == kTab) {
      column += 8;
    } else if (b == kEndOfFile) {
      break;
    } else if (b == kEscape) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') continue;
      Sequence s = read_sequence(bytes, i + 2);
      i = s.end;
      long n = std::max(s.param(0), 1L);
      switch (s.final) {
        case 'A': row = std::max(row - n, 0L); break;
        case 'B': row += n; break;
        case 'C': column = std::min(column + n, static_cast<long>(AnsiScreen::kColumns)); break;
        case 'D': column = std::max(column - n, 0L); break;
        case 'H':
        case 'f':
          row = std::max(s.param(0), 1L) - 1;
          column = std::max(s.param(1), 1L) - 1;
          break;
        case 's': saved_row = row; saved_column = column; break;
        case 'u': row = saved_row; column = saved_column; break;
        case 'J':
          if (s.param(0) == 2) {
            screen.rows.clear();
            row = column = 0;
          }
          break;
        case 'm':
          for (long p : s.params) {
            if (p == 0) {
              foreground = 7;
              background = 0;
              bold = reverse = false;
            } else if (p == 1) {
              bold = true;
              foreground |= 8;
            } else if (p == 7) {
              reverse = true;
            } else if (p == 27) {
              reverse = false;
            } else if (p >= 30 && p <= 37) {
              foreground = static_cast<std::uint8_t>((p - 30) | (bold ? 8 : 0));
            } else if (p >= 40 && p <= 47) {
              background = static_cast<std::uint8_t>(p - 40);
            }
          }
          break;
        default: break;
      }
      row = std::min(row, max_rows);
    } else {
      put(b);
    }
  }
  return screen;
}

}  // namespace vxpreview
