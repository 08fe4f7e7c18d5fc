/*
 * Cuts a displayed file into lines and compares each with a package's clear-screen and pause
 * codes. One function recognises the package from the bytes alone; its result, which may be null,
 * can be handed to the other two, which split the bytes into screens or drop the code lines. The
 * screens are views into the caller's bytes, so those must outlive them, while the filtered bytes
 * are a copy.
 */
#include "preview/caller_screens.h"

#include <string_view>

namespace vxpreview {

namespace {

// One line of the file: [start, end) holds its text, `next` is where the
// line after it starts (past its line feed).
struct Line {
  std::size_t start, end, next;
};

// The line that starts at `start`; a carriage return before the line feed
// is not part of its text.
Line line_at(std::span<const std::uint8_t> bytes, std::size_t start) {
  std::size_t end = start;
  while (end < bytes.size() && bytes[end] != '\n') ++end;
  std::size_t next = end < bytes.size() ? end + 1 : end;
  // Only `end` steps back: `next` is already set, so "ab\r\n" at 0 gives end 2, next 4.
  if (end > start && bytes[end - 1] == '\r') --end;
  return {start, end, next};
}

bool holds_only(std::span<const std::uint8_t> bytes, const Line& line, std::string_view code) {
  // An empty code would otherwise match every blank line.
  if (code.empty() || line.end - line.start != code.size()) return false;
  return std::string_view(reinterpret_cast<const char*>(bytes.data()) + line.start, code.size()) == code;
}

bool has_codes(const vx::BbsPackage* package) {
  return package != nullptr && !package->header.empty() && !package->footer.empty();
}

}  // namespace

const vx::BbsPackage* package_in_bytes(std::span<const std::uint8_t> bytes) {
  Line first = line_at(bytes, 0);
  for (const vx::BbsPackage& package : vx::kBbsPackages) {
    if (!has_codes(&package) || !holds_only(bytes, first, package.header)) continue;
    // Ends because `next` lies past `at` whenever `at` is inside the bytes.
    for (std::size_t at = first.next; at < bytes.size();) {
      Line line = line_at(bytes, at);
      if (holds_only(bytes, line, package.footer)) return &package;
      at = line.next;
    }
  }
  return nullptr;
}

std::vector<std::span<const std::uint8_t>> caller_screens(std::span<const std::uint8_t> bytes,
                                                          const vx::BbsPackage* package) {
  if (!has_codes(package)) return {bytes};
  std::vector<std::span<const std::uint8_t>> screens;
  std::size_t from = 0;
  auto close = [&](std::size_t to) {
    // Skips empty stretches, such as between a pause line and a clear right after it.
    if (to > from) screens.push_back(bytes.subspan(from, to - from));
  };
  for (std::size_t at = 0; at < bytes.size();) {
    Line line = line_at(bytes, at);
    if (holds_only(bytes, line, package->header)) {
      close(line.start);
      // With codes H and P, "H\nab\nP\n" gives one screen, bytes 1 to 4: "\nab\n".
      from = line.end;
    } else if (holds_only(bytes, line, package->footer)) {
      close(line.start);
      from = line.next;
    }
    at = line.next;
  }
  close(bytes.size());
  // Bytes that are empty or hold only pause lines still give one, empty, screen.
  if (screens.empty()) screens.push_back(bytes.subspan(0, 0));
  return screens;
}

std::vector<std::uint8_t> without_code_lines(std::span<const std::uint8_t> bytes, const vx::BbsPackage* package) {
  if (!has_codes(package)) return {bytes.begin(), bytes.end()};
  std::vector<std::uint8_t> kept;
  kept.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    Line line = line_at(bytes, at);
    // Kept lines are copied up to `next`, so their line ends stay unchanged.
    if (!holds_only(bytes, line, package->header) && !holds_only(bytes, line, package->footer))
      kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(line.start),
                  bytes.begin() + static_cast<std::ptrdiff_t>(line.next));
    at = line.next;
  }
  return kept;
}

}  // namespace vxpreview
