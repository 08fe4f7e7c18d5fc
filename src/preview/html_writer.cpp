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

// The palette as classes, and the look of the page. Every box keeps to the
// width of its column, whatever the window or its scrollbar: a screen's 80
// columns scale with the box that holds them (container units, never the
// window's width), and what is still too wide scrolls inside a box that
// takes focus. Screen rows are one font size apart, so box lines join.
std::string page_style() {
  std::string css =
      "*,::before,::after{box-sizing:border-box}"
      "body{margin:0;background:#202020;color:#e0e0e0;font-family:sans-serif;line-height:1.4}"
      "main{max-width:62rem;margin:0 auto;padding:12px}"
      "h1{font-size:1.4em}h2{font-size:1.15em;margin:1.6em 0 .5em}h3{font-size:1em;margin:1.2em 0 .4em}"
      "h1,h2,h3,p,caption{overflow-wrap:anywhere}a{color:#88ccff}"
      ".scroll{max-width:100%;overflow-x:auto}"
      ".scroll:focus-visible,.screen:focus-visible{outline:2px solid #88ccff;outline-offset:2px}"
      "table{border-collapse:collapse}"
      "caption{text-align:left;padding:0 0 .3em;color:#c8c8c8}"
      "th,td{padding:.2em .5em;border-bottom:1px solid #484848;text-align:right;white-space:nowrap;"
      "font-variant-numeric:tabular-nums}"
      "thead th{vertical-align:bottom;white-space:normal}"
      "th:first-child{text-align:left;white-space:normal;overflow-wrap:break-word}"
      "tbody th{font-weight:normal}table{min-width:min(100%,34rem)}"
      "@media (max-width:34em){table{font-size:13px}th,td{padding:.2em .25em}}"
      ".screen{container-type:inline-size;max-width:100%;overflow-x:auto;overflow-y:hidden;margin:0 0 12px}"
      "pre.vx{margin:0;padding:0;white-space:pre;width:max-content;"
      "font-family:monospace,monospace;font-size:min(16px,calc(100cqw / 49.6));"
      "line-height:1;color:#aaaaaa;background:#000000}"
      "svg.vx,img.vx{display:block;width:100%;max-width:640px;height:auto;background:#000000}"
      "img.vx{image-rendering:pixelated}"
      ".vh{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap}"
      "figure{margin:0 0 12px 0}";
  for (std::size_t i = 0; i < kAnsiPalette.size(); ++i)
    css += ".f" + std::to_string(i) + "{color:" + hex_colour(kAnsiPalette[i]) + "}";
  for (std::size_t i = 0; i < 8; ++i)
    css += ".b" + std::to_string(i) + "{background:" + hex_colour(kAnsiPalette[i]) + "}";
  return css;
}

}  // namespace

std::string html_screen(const AnsiScreen& screen, std::string_view label) {
  std::string out = "<div class=\"screen\" tabindex=\"0\" role=\"region\" aria-label=\"";
  out += label;
  // The line feed right after <pre> is dropped by every HTML parser, so a
  // first row that is empty still counts.
  out += "\">\n<pre class=\"vx\">\n";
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
  out += "</pre>\n</div>\n";
  return out;
}

std::string html_page(std::string_view title, std::string_view body) {
  std::string out =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; img-src data:\">\n"
      "<title>";
  out += title;
  out += "</title>\n<style>";
  out += page_style();
  out += "</style>\n</head>\n<body>\n<main>\n";
  out += body;
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace vxpreview
