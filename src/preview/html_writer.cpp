#include "preview/html_writer.h"

#include <cstdio>

#include "charset/code_page_437.h"
#include "preview/markup_text.h"

namespace vxpreview {

namespace {

std::string hex_colour(const Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The palette as classes, and the look of the screens: 80 columns of a
// monospace font, scaled down to fit a narrow window, scrolled beyond that.
std::string page_style() {
  std::string css =
      "body{margin:0;padding:12px;background:#202020;color:#e0e0e0;font-family:sans-serif}"
      "h1{font-size:1.3em}h2{font-size:1.1em;margin:1.2em 0 .4em}a{color:#88ccff}"
      "pre.vx{margin:0;padding:0;white-space:pre;overflow-x:auto;max-width:100%;width:80ch;"
      "font-family:monospace,monospace;font-size:clamp(6px,calc((100vw - 28px)/48.5),16px);"
      "line-height:1.2;color:#aaaaaa;background:#000000}"
      "svg.vx{display:block;width:100%;max-width:640px;height:auto;background:#000000}"
      "figure{margin:0 0 8px 0}";
  for (std::size_t i = 0; i < kAnsiPalette.size(); ++i)
    css += ".f" + std::to_string(i) + "{color:" + hex_colour(kAnsiPalette[i]) + "}";
  for (std::size_t i = 0; i < 8; ++i)
    css += ".b" + std::to_string(i) + "{background:" + hex_colour(kAnsiPalette[i]) + "}";
  return css;
}

}  // namespace

std::string html_screen(const AnsiScreen& screen) {
  // The line feed right after <pre> is dropped by every HTML parser, so a
  // first row that is empty still counts.
  std::string out = "<pre class=\"vx\">\n";
  for (std::size_t r = 0; r < screen.rows.size(); ++r) {
    if (r > 0) out += '\n';
    const auto& row = screen.rows[r];
    std::size_t end = row.size();
    while (end > 0 && !row[end - 1].written) --end;
    std::size_t c = 0;
    while (c < end) {
      std::uint8_t fg = row[c].written ? row[c].foreground : 7;
      std::uint8_t bg = row[c].written ? row[c].background : 0;
      std::size_t run = c;
      std::string text;
      while (run < end) {
        std::uint8_t f = row[run].written ? row[run].foreground : 7;
        std::uint8_t b = row[run].written ? row[run].background : 0;
        if (f != fg || b != bg) break;
        append_markup_character(text, vx::glyph_of_cp437(row[run].written ? row[run].character : ' '));
        ++run;
      }
      if (fg == 7 && bg == 0) {
        out += text;
      } else {
        out += "<span class=\"f" + std::to_string(fg) + " b" + std::to_string(bg) + "\">";
        out += text;
        out += "</span>";
      }
      c = run;
    }
  }
  out += "</pre>\n";
  return out;
}

std::string html_page(std::string_view title, std::string_view body) {
  std::string out =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<title>";
  out += title;
  out += "</title>\n<style>";
  out += page_style();
  out += "</style>\n</head>\n<body>\n";
  out += body;
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vxpreview
