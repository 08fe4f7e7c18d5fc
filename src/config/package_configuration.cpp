/*
 * Builds a package's configuration by copying the example configuration line by line and putting
 * the package's own values in place of some settings. A generated comment block goes in front,
 * made by header_comment from the package's row and wrapped by comment_lines. Settings are
 * recognised by position alone, so the count kept while copying has to follow the same rule as the
 * configuration reader: a line is a setting unless its first character is ';'.
 */
#include "config/package_configuration.h"

#include <cstddef>

#include "example_configuration.h"

namespace vx {
namespace {

// Counts the leading ';' but not the line end.
constexpr std::size_t kCommentWidth = 76;

// The setting `number` (1 to 22) of the package's configuration, or
// nullptr for the example's own.
std::string_view setting_of(const BbsPackage& package, int number) {
  // Settings 1 to 3 are the screen paths, in the order of kScreenKinds, so setting 1 is files[0].
  if (number >= 1 && number <= static_cast<int>(std::size(kScreenKinds))) {
    return package.files[static_cast<std::size_t>(number - 1)];
  }
  // A missing code has to be written as NONE: an empty view would tell package_configuration to
  // keep the example's own line.
  if (number == 21) return package.header.empty() ? std::string_view("NONE") : package.header;
  if (number == 22) return package.footer.empty() ? std::string_view("NONE") : package.footer;
  return std::string_view();
}

// The result uses comment_lines' default "\n" ending, which package_configuration relies on to
// split it again.
std::string header_comment(const BbsPackage& package) {
  std::string name = package.display_name;
  std::string text = "Written by vxbullet --init " + std::string(package.name);
  if (std::string_view(package.name) != "plain") text += " for " + name;
  text += ". Lines 1 to 3 are screen files in the game's directory, named as ";
  text += std::string_view(package.name) == "plain" ? "most packages name display files" : name + " looks for them";
  text += ": " + package_where(package) + ". Absolute paths put the files straight into the BBS's directories.";
  std::string out = comment_lines(text);
  if (!package.header.empty()) {
    out += comment_lines(
        "Line 21 is " + name + "'s " + package.header_code_name + " code and line 22 its " + package.footer_code_name +
        " code, " + package.header_spelling + " and " + package.footer_spelling + ", written as the bytes they are" +
        (package.header.front() == '\x01' ? " (Ctrl-A is the byte 1, which editors show as ^A)." : "."));
  } else {
    out += comment_lines("Lines 21 and 22 are NONE: " + name +
                         " has no code that clears the screen or waits for a key inside a display file, so each "
                         "screen goes to a file of its own and is shown whole with the package's own pause.");
  }
  if (package.split) {
    out += comment_lines(
        "Runs take --split (vxbullet --split), which a configuration file cannot hold: with it the "
        "# of each name becomes the screen's number, 1 to 3.");
  } else {
    out += comment_lines(
        "Runs take no --split: each file holds its three screens, each on a clear screen and "
        "followed by a pause.");
  }
  out += comment_lines("Where this comes from: " + std::string(package.source) + ".");
  return out;
}

}  // namespace

std::string comment_lines(std::string_view text, std::string_view line_end) {
  std::string out;
  std::string line(1, ';');
  while (!text.empty()) {
    std::size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    // Two blanks in a row give an empty word, which is dropped.
    if (word.empty()) continue;
    // A line of 70 characters still takes a word of 5 (70 + 1 + 5 = 76), but one of 6 starts a new
    // line. The first test lets a word too long for any line stand alone, without a bare ';' line
    // before it.
    if (line.size() > 1 && line.size() + 1 + word.size() > kCommentWidth) {
      out += line;
      out += line_end;
      // Keeps the ';' as the start of the next line.
      line.resize(1);
    }
    line += ' ';
    line += word;
  }
  // False only when the text held no words, which gives no output at all.
  if (line.size() > 1) {
    out += line;
    out += line_end;
  }
  return out;
}

std::string package_configuration(const BbsPackage& package, std::string_view line_end) {
  std::string out;
  const std::string comment = header_comment(package);
  // This loop swaps "\n" for `line_end`. It needs every line to end in "\n", as comment_lines
  // makes them; otherwise `end` would be npos.
  for (std::string_view rest = comment; !rest.empty();) {
    std::size_t end = rest.find('\n');
    out += rest.substr(0, end);
    out += line_end;
    rest.remove_prefix(end + 1);
  }
  out += ';';
  out += line_end;
  int setting = 0;
  for (std::string_view rest = kExampleConfiguration; !rest.empty();) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Dropping the example's own '\r' leaves `line_end` as the one ending in the output.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An empty line counts as a setting too; skipping it would shift the number of every setting
    // after it.
    if (line.empty() || line.front() != ';') {
      // The count rises before the lookup, so the first setting is number 1. Settings 4 to 20 come
      // back empty and keep the example's line.
      std::string_view own = setting_of(package, ++setting);
      if (!own.empty()) line = own;
    }
    out += line;
    out += line_end;
  }
  return out;
}

}  // namespace vx
