#include "preview/screen_preview.h"

#include "preview/ansi_render.h"
#include "preview/ansi_screen.h"
#include "preview/console_font.h"
#include "preview/html_writer.h"
#include "preview/input_file.h"
#include "preview/markup_text.h"
#include "preview/output_file.h"
#include "preview/output_names.h"
#include "preview/png_io.h"
#include "preview/rgb_image.h"
#include "preview/rip_parser.h"
#include "preview/svg_writer.h"
#include "preview/web_page.h"

namespace vxpreview {

namespace {

// Problems of one RIP file listed one by one, then counted.
constexpr std::size_t kMaxProblemLines = 10;

// Names of commands not drawn that one line lists.
constexpr std::size_t kMaxUnknownNames = 20;

}  // namespace

vx::Status ScreenPreview::write(const std::string& path, const std::string& out, std::optional<ScreenFormat> format) {
  std::vector<std::uint8_t> bytes;
  ScreenFormat f;
  if (vx::Status read = read_screen(path, format, bytes, f); !read) return read;
  OutputKind kind = output_kind(out);
  if (f == ScreenFormat::rip) {
    if (kind == OutputKind::html)
      return vx::Status::failure(
          out + ": HTML is written for text and ANSI screen files; write a RIPscrip file as .svg or .png");
    RipRendering drawn;
    if (vx::Status rendered = draw_rip(path, bytes, drawn); !rendered) return rendered;
    std::size_t scenes = drawn.screens.size();
    for (std::size_t i = 0; i < scenes; ++i) {
      std::string name = screen_picture_name(out, i, scenes);
      vx::Status written;
      if (kind == OutputKind::svg) {
        SvgOptions options;
        options.title = markup_of_utf8(base_name(path));
        if (scenes > 1) options.title += ", scene " + std::to_string(i + 1) + " of " + std::to_string(scenes);
        written = write_file_whole(name, svg_of_scene(drawn.drawings[i], *glyphs_, options));
      } else {
        written = write_png(name, to_rgb(drawn.screens[i]));
      }
      if (!written) return written;
    }
    return {};
  }
  if (kind == OutputKind::svg)
    return vx::Status::failure(
        out + ": SVG is written for RIPscrip screen files; write a text or ANSI file as .html or .png");
  if (kind == OutputKind::html) {
    std::string title = markup_of_utf8(base_name(path));
    std::string body = "<h1>" + title + "</h1>\n" + html_screen(interpret_ansi(bytes, kMaxTextRows), title, ScreenUse::content);
    return write_file_whole(out, html_page(title, body));
  }
  RgbImage image;
  if (vx::Status drawn = render_ansi(bytes, image); !drawn) return vx::Status::failure(path + ": " + drawn.message());
  return write_png(out, image);
}

vx::Status ScreenPreview::add_web_section(const std::string& path, ScreenFormat format, std::string& body,
                                          int& scenes) {
  std::vector<std::uint8_t> bytes;
  ScreenFormat f;
  if (vx::Status read = read_screen(path, format, bytes, f); !read) return read;
  if (f != ScreenFormat::rip) {
    body += web_text_section(f, interpret_ansi(bytes, kMaxTextRows));
    return {};
  }
  RipRendering drawn;
  if (vx::Status rendered = draw_rip(path, bytes, drawn); !rendered) return rendered;
  body += web_rip_section(drawn.drawings, *glyphs_, scenes);
  return {};
}

vx::Status ScreenPreview::read_screen(const std::string& path, std::optional<ScreenFormat> format,
                                      std::vector<std::uint8_t>& bytes, ScreenFormat& found) {
  if (vx::Status read = read_screen_file(path, bytes); !read) return read;
  if (bytes.empty()) return vx::Status::failure(path + ": empty file, nothing to draw");
  found = format ? *format : detect_format(bytes);
  if (found == ScreenFormat::rip) return {};
  if (looks_binary(bytes)) return vx::Status::failure(path + ": binary data, not a text or ANSI screen file");
  if (long rows = reachable_rows(bytes); rows > kMaxTextRows)
    return vx::Status::failure(path + ": reaches row " + std::to_string(rows) + ", more than the " +
                               std::to_string(kMaxTextRows) + " rows vxpreview draws");
  return {};
}

vx::Status ScreenPreview::draw_rip(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                   RipRendering& drawn) {
  if (!glyphs_) {
    Glyphs glyphs;
    if (vx::Status loaded = load_console_glyphs("", glyphs); !loaded) return loaded;
    glyphs_ = glyphs;
  }
  drawn = render_rip(bytes, *glyphs_);
  if (!drawn.unknown_commands.empty()) {
    const auto& unknown = drawn.unknown_commands;
    std::string names;
    for (std::size_t i = 0; i < unknown.size() && i < kMaxUnknownNames; ++i)
      names += (names.empty() ? "" : ", ") + printable_rip_text(unknown[i]);
    if (unknown.size() > kMaxUnknownNames)
      names += " and " + std::to_string(unknown.size() - kMaxUnknownNames) + " more";
    messages_.note(path + ": RIPscrip commands not drawn: " + names);
  }
  for (std::size_t i = 0; i < drawn.problems.size() && i < kMaxProblemLines; ++i)
    messages_.note(path + ": " + drawn.problems[i]);
  if (drawn.problems.size() > kMaxProblemLines)
    messages_.note(path + ": " + std::to_string(drawn.problems.size() - kMaxProblemLines) +
                   " more commands skipped");
  return {};
}

}  // namespace vxpreview
