/*
 * A constant table ties file endings to writer functions, so that an output name leads to a row,
 * the row tells whether it takes a screen file's format, and its `write` pointer does the work.
 * When the format does not fit, the same table supplies the wording of the refusal. The writers
 * take a screen that is already read and drawn, stop at the first failure and return it; files
 * finished before that stay.
 */
#include "preview/output_kinds.h"

#include "charset/ascii_case.h"
#include "preview/ansi_render.h"
#include "preview/fonts.h"
#include "preview/html_writer.h"
#include "preview/markup_text.h"
#include "preview/output_file.h"
#include "preview/output_names.h"
#include "preview/png_io.h"
#include "preview/svg_writer.h"

namespace vxpreview {

namespace {

vx::Status write_picture(const DrawnScreen& screen, const std::string& out) {
  // Text and ANSI screens become pixels here, one at a time, while RIPscrip scenes arrive as drawn
  // canvases.
  if (screen.format != ScreenFormat::rip) {
    std::size_t screens = screen.text.size();
    for (std::size_t i = 0; i < screens; ++i) {
      TextPicture picture = draw_text_screen(screen.text[i]);
      if (vx::Status written =
              write_png(screen_picture_name(out, i, screens), TextPicture::kWidth, picture.height, picture.pixels);
          !written)
        return written;
    }
    return {};
  }
  std::size_t scenes = screen.rip.screens.size();
  for (std::size_t i = 0; i < scenes; ++i) {
    if (vx::Status written = write_png(screen_picture_name(out, i, scenes), screen.rip.screens[i]); !written)
      return written;
  }
  return {};
}

vx::Status write_page(const DrawnScreen& screen, const std::string& out) {
  // One page, each screen a caller sees in a figure of its own.
  std::string title = markup_of_utf8(base_name(screen.path));
  std::string body = "<h1>" + title + "</h1>\n";
  std::size_t screens = screen.text.size();
  for (std::size_t i = 0; i < screens; ++i) {
    std::string label = title;
    // `title` is already escaped and the addition is plain letters and digits, so the label is
    // valid markup; escaping it again would show the character references themselves.
    if (screens > 1) label += ", screen " + std::to_string(i + 1) + " of " + std::to_string(screens);
    std::string shown = html_screen(screen.text[i], label);
    body += screens > 1 ? "<figure>\n" + shown + "</figure>\n" : shown;
  }
  return write_file_whole(out, html_page(title, body));
}

vx::Status write_drawings(const DrawnScreen& screen, const std::string& out) {
  std::size_t scenes = screen.rip.drawings.size();
  for (std::size_t i = 0; i < scenes; ++i) {
    SvgOptions options;
    options.title = markup_of_utf8(base_name(screen.path));
    if (scenes > 1) options.title += ", scene " + std::to_string(i + 1) + " of " + std::to_string(scenes);
    std::string name = screen_picture_name(out, i, scenes);
    if (vx::Status written = write_file_whole(name, svg_of_scene(screen.rip.drawings[i], rip_font(), options));
        !written)
      return written;
  }
  return {};
}

// The PNG row must stay first, because output_kind() falls back to it. The `takes` flags guard the
// writers, which do not check: with no text screens write_page would give a page with only its
// heading, and with no drawings write_drawings would write nothing and report success.
constexpr OutputKind kKinds[] = {
    {"PNG", {".png", ""}, true, true, true, "a picture (the default, FILE.png)", write_picture},
    {"HTML",
     {".html", ".htm"},
     true,
     false,
     false,
     "a web page of the screen's text in its colours (text and ANSI)",
     write_page},
    {"SVG", {".svg", ""}, false, true, true, "a drawing of the screen (RIPscrip)", write_drawings},
};

}  // namespace

std::span<const OutputKind> output_kinds() { return kKinds; }

std::size_t ending_length(const OutputKind& kind, const std::string& out) {
  // The empty filler ending needs no test of its own: its size is 0, the same answer as no match.
  // "PAGE.HTM" gives 4 for the HTML row.
  for (const char* ending : kind.endings)
    if (vx::ends_with_ignoring_case(out, ending)) return std::string_view(ending).size();
  return 0;
}

const OutputKind& output_kind(const std::string& out) {
  for (const OutputKind& kind : kKinds)
    if (ending_length(kind, out) != 0) return kind;
  return kKinds[0];
}

std::string kind_refusal(const OutputKind& kind, ScreenFormat format) {
  // One choice of two is enough because a kind that takes both is never refused. For SVG and an
  // ANSI file the loop below collects ".png or .html", the first ending of each row that takes the
  // format.
  std::string taken = kind.takes_text ? "text and ANSI" : "RIPscrip";
  std::string instead;
  for (const OutputKind& other : kKinds) {
    if (!other.takes(format)) continue;
    instead += (instead.empty() ? "" : " or ") + std::string(other.endings[0]);
  }
  return std::string(kind.name) + " is written for " + taken + " screen files; write a " +
         (format == ScreenFormat::rip ? "RIPscrip" : "text or ANSI") + " file as " + instead;
}

}  // namespace vxpreview
