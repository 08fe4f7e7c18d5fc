/*
 * Takes one screen file from its bytes to finished output, either as files of its own or as a
 * section appended to a web page. Both public methods first read and check the file with
 * read_screen, then part by format: RIPscrip goes through draw_rip, text and ANSI through
 * text_screens. The first step that fails ends the work and its status is returned, while commands
 * the renderer did not draw become notes in the shared messages.
 */
#include "preview/screen_preview.h"

#include "preview/ansi_screen.h"
#include "preview/caller_screens.h"
#include "preview/fonts.h"
#include "preview/input_file.h"
#include "preview/output_file.h"
#include "preview/output_kinds.h"
#include "preview/output_names.h"
#include "preview/rip_parser.h"
#include "preview/web_page.h"

namespace vxpreview {

namespace {

// Problems of one RIP file listed one by one, then counted.
constexpr std::size_t kMaxProblemLines = 10;

// Names of commands not drawn that one line lists.
constexpr std::size_t kMaxUnknownNames = 20;

// The bytes are searched for a package only when `from_bytes` is set; otherwise the configured one
// is used, and null stands for no codes.
const vx::BbsPackage* package_of(const std::vector<std::uint8_t>& bytes, ScreenCodes codes) {
  return codes.from_bytes ? package_in_bytes(bytes) : codes.package;
}

}  // namespace

std::vector<AnsiScreen> ScreenPreview::text_screens(const std::vector<std::uint8_t>& bytes, ScreenCodes codes) {
  std::vector<AnsiScreen> screens;
  // The row limit is the one read_screen has already held the whole file to.
  for (std::span<const std::uint8_t> screen : caller_screens(bytes, package_of(bytes, codes)))
    screens.push_back(interpret_ansi(screen, kMaxTextRows));
  return screens;
}

vx::Status ScreenPreview::write(const std::string& path, const std::string& out, std::optional<ScreenFormat> format,
                                ScreenCodes codes) {
  std::vector<std::uint8_t> bytes;
  DrawnScreen drawn;
  drawn.path = path;
  if (vx::Status read = read_screen(path, format, bytes, drawn.format); !read) return read;
  const OutputKind& kind = output_kind(out);
  // Checked once the format is known but before anything is drawn, so a mismatch costs no
  // rendering.
  if (!kind.takes(drawn.format)) return vx::Status::failure(out + ": " + kind_refusal(kind, drawn.format));
  if (drawn.format == ScreenFormat::rip) {
    if (vx::Status rendered = draw_rip(path, bytes, codes, drawn.rip); !rendered) return rendered;
  } else {
    drawn.text = text_screens(bytes, codes);
  }
  // Every file it writes, one per screen, in a place a run as root may
  // write. A page holds them all.
  std::size_t pictures = drawn.format == ScreenFormat::rip ? drawn.rip.screens.size() : drawn.text.size();
  if (!kind.file_per_screen) pictures = 1;
  // Every name is checked before the first file is written, so a refusal of the third of three
  // pictures does not leave two behind.
  for (std::size_t i = 0; i < pictures; ++i) {
    if (vx::Status trusted = check_output_trusted(screen_picture_name(out, i, pictures)); !trusted) return trusted;
  }
  return kind.write(drawn, out);
}

vx::Status ScreenPreview::add_web_section(const std::string& path, ScreenFormat format, ScreenPart part,
                                          std::string& body, int& scenes, ScreenCodes codes) {
  std::vector<std::uint8_t> bytes;
  ScreenFormat f;
  if (vx::Status read = read_screen(path, format, bytes, f); !read) return read;
  // `body` grows only after all screens of the file are drawn, in both branches, so a failure
  // leaves the page as it was.
  if (f != ScreenFormat::rip) return web_text_section(f, part, text_screens(bytes, codes), body);
  RipRendering drawn;
  if (vx::Status rendered = draw_rip(path, bytes, codes, drawn); !rendered) return rendered;
  body += web_rip_section(part, drawn.drawings, rip_font(), scenes);
  return {};
}

vx::Status ScreenPreview::read_screen(const std::string& path, std::optional<ScreenFormat> format,
                                      std::vector<std::uint8_t>& bytes, ScreenFormat& found) {
  if (vx::Status read = read_screen_file(path, bytes); !read) return read;
  // Stops here so that the format detection and the checks below have at least one byte to look
  // at.
  if (bytes.empty()) return vx::Status::failure(path + ": empty file, nothing to draw");
  // A format the caller gives wins over what the bytes show.
  found = format ? *format : detect_format(bytes);
  if (found == ScreenFormat::rip) {
    // RIPscrip has its own check and returns before the binary and row tests, which are for text
    // and ANSI.
    if (std::string refusal = rip_refusal(bytes); !refusal.empty()) return vx::Status::failure(path + ": " + refusal);
    return {};
  }
  if (looks_binary(bytes)) return vx::Status::failure(path + ": binary data, not a text or ANSI screen file");
  // A file reaching row 2000 still passes, a picture 32,000 pixels high at 16 per row; row 2001 is
  // refused.
  if (long rows = reachable_rows(bytes); rows > kMaxTextRows)
    return vx::Status::failure(path + ": reaches row " + std::to_string(rows) + ", more than the " +
                               std::to_string(kMaxTextRows) + " rows vxpreview draws");
  return {};
}

// Always returns success: what could not be drawn is only noted, after the rendering is complete.
vx::Status ScreenPreview::draw_rip(const std::string& path, const std::vector<std::uint8_t>& bytes, ScreenCodes codes,
                                   RipRendering& drawn) {
  // The codes' lines are the BBS's, not the picture's.
  drawn = render_rip(without_code_lines(bytes, package_of(bytes, codes)), rip_font());
  if (!drawn.unknown_commands.empty()) {
    const auto& unknown = drawn.unknown_commands;
    std::string names;
    for (std::size_t i = 0; i < unknown.size() && i < kMaxUnknownNames; ++i)
      names += (names.empty() ? "" : ", ") + printable_rip_text(unknown[i]);
    // With 23 unknown commands the note lists 20 names and ends in "and 3 more".
    if (unknown.size() > kMaxUnknownNames)
      names += " and " + std::to_string(unknown.size() - kMaxUnknownNames) + " more";
    messages_.note(path + ": RIPscrip commands not drawn: " + names);
  }
  for (std::size_t i = 0; i < drawn.problems.size() && i < kMaxProblemLines; ++i)
    messages_.note(path + ": " + drawn.problems[i]);
  // With 14 problems, ten get a line each and this line counts the other 4.
  if (drawn.problems.size() > kMaxProblemLines)
    messages_.note(path + ": " + std::to_string(drawn.problems.size() - kMaxProblemLines) + " more commands skipped");
  return {};
}

}  // namespace vxpreview
