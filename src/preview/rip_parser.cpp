/*
 * Turns RIPscrip bytes into a list of command and text items, and measures the same bytes without
 * building that list. parse_rip has logical_lines join the continued lines, then cuts each command
 * line at its unquoted bars; bodies stay quoted, so a caller unquotes text or reads numbers from
 * them afterwards. parse_rip checks no limit itself: a caller that wants the bounds kept asks
 * rip_refusal first. The functions share no state, but measure_rip repeats the line and quoting
 * rules on the raw bytes, so a change to either must be made in both.
 */
#include "preview/rip_parser.h"

#include "platform/message_sink.h"

namespace vxpreview {

namespace {

// One logical line: physical lines joined where a backslash ended them.
struct LogicalLine {
  std::string bytes;
  int first_line = 0;
};

// Number of backslashes that end `s`.
std::size_t trailing_backslashes(const std::string& s) {
  std::size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == '\\') ++n;
  return n;
}

bool starts_command_line(const std::string& line) {
  if (line.size() < 2 || line[1] != '|') return false;
  return line[0] == '!' || line[0] == '\x01' || line[0] == '\x02';
}

// Only command lines continue: a text line that ends in a backslash (a path
// in a header line, say) is shown as it is.
std::vector<LogicalLine> logical_lines(std::span<const std::uint8_t> bytes) {
  std::vector<LogicalLine> lines;
  LogicalLine current;
  bool continuing = false;
  int physical = 1;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    std::string line(reinterpret_cast<const char*>(bytes.data() + start), end - start);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a fresh line resets this, so a joined line keeps the number of its first physical line.
    // It also refills the object that the push below moved from.
    if (!continuing) current = LogicalLine{std::string(), physical};
    // An odd number of closing backslashes leaves one that quotes the line
    // end: the line goes on. An even number are quoted backslashes.
    bool command = continuing || starts_command_line(line);
    // Without a line end after it there is no line to join, so a backslash that closes the file
    // stays in the text.
    continuing = command && trailing_backslashes(line) % 2 == 1 && end < bytes.size();
    if (continuing) line.pop_back();
    current.bytes += line;
    if (!continuing) lines.push_back(std::move(current));
    start = end + 1;
    ++physical;
  }
  // Reached when the file stops right after the line end that a backslash quoted; the command
  // gathered so far would be lost otherwise.
  if (continuing) lines.push_back(std::move(current));
  return lines;
}

}  // namespace

std::vector<RipItem> parse_rip(std::span<const std::uint8_t> bytes) {
  std::vector<RipItem> items;
  for (const LogicalLine& line : logical_lines(bytes)) {
    const std::string& s = line.bytes;
    if (!starts_command_line(s)) {
      items.push_back(RipItem{RipItem::Kind::text, std::string(), s, line.first_line});
      continue;
    }
    std::size_t pos = 1;  // at a '|'
    while (pos < s.size()) {
      std::size_t begin = pos + 1;
      std::size_t end = begin;
      while (end < s.size() && s[end] != '|') end += s[end] == '\\' ? std::size_t{2} : std::size_t{1};
      if (end > s.size()) end = s.size();
      std::size_t name_end = begin;
      while (name_end < end && s[name_end] >= '1' && s[name_end] <= '9') ++name_end;
      if (name_end < end) ++name_end;  // the command character
      // Two bars in a row give an empty name and no item. In "!|1K|cA" the first round yields "1K"
      // with an empty body, the second "c" with "A".
      if (name_end > begin) {
        items.push_back(RipItem{RipItem::Kind::command, s.substr(begin, name_end - begin),
                                s.substr(name_end, end - name_end), line.first_line});
      }
      pos = end;
    }
  }
  return items;
}

RipExtent measure_rip(std::span<const std::uint8_t> bytes) {
  RipExtent extent;
  bool continuing = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    std::size_t last = end;  // the line without its CRs
    while (last > start && bytes[last - 1] == '\r') --last;
    bool command = continuing || (last - start >= 2 && bytes[start + 1] == '|' &&
                                  (bytes[start] == '!' || bytes[start] == 0x01 || bytes[start] == 0x02));
    if (command) {
      // Starts afresh on each physical line, because the backslash that joined the previous line
      // quoted its line end and not the first byte here.
      bool quoted = false;
      for (std::size_t i = start; i < last; ++i) {
        // Counts bars rather than items: "!||L" counts 2, while parse_rip returns one command.
        if (bytes[i] == '|' && !quoted) ++extent.commands;
        quoted = bytes[i] == '\\' && !quoted;
      }
      std::size_t backslashes = 0;
      while (backslashes < last - start && bytes[last - 1 - backslashes] == '\\') ++backslashes;
      continuing = backslashes % 2 == 1 && end < bytes.size();
    } else {
      ++extent.text_lines;
      extent.text_bytes += last - start;
    }
    start = end + 1;
  }
  return extent;
}

std::string rip_refusal(std::span<const std::uint8_t> bytes) {
  auto refusal = [](std::size_t count, const char* what, std::size_t most) {
    return std::to_string(count) + " " + what + ", more than the " + std::to_string(most) + " vxpreview draws";
  };
  // Tested first, so an oversized file is refused without being scanned.
  if (bytes.size() > kMaxRipBytes) return refusal(bytes.size(), "bytes of RIPscrip", kMaxRipBytes);
  RipExtent extent = measure_rip(bytes);
  if (extent.commands > kMaxRipCommands) return refusal(extent.commands, "RIPscrip commands", kMaxRipCommands);
  if (extent.text_lines > kMaxRipTextLines) return refusal(extent.text_lines, "lines of text", kMaxRipTextLines);
  if (extent.text_bytes > kMaxRipTextBytes) return refusal(extent.text_bytes, "bytes of text", kMaxRipTextBytes);
  return {};
}

std::string unquote_rip_text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash shows the character after it, whichever it is.
    if (c == '\\' && i + 1 < text.size()) c = text[++i];
    out += c;
  }
  return out;
}

long rip_number(const std::string& text, std::size_t pos, std::size_t width) {
  // The first test keeps the unsigned subtraction from wrapping when pos lies past the end.
  if (pos > text.size() || text.size() - pos < width) return -1;
  long value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 10;
    } else {
      return -1;
    }
    // "1A" gives 1, then 1 * 36 + 10 = 46.
    value = value * 36 + digit;
  }
  return value;
}

std::string printable_rip_text(const std::string& text) { return vx::quote_controls(text); }

}  // namespace vxpreview
