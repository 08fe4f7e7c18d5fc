// vxpreview's pages and drawings in a real browser engine (headless
// Chromium): the SVG drawings show the PNG pictures' pixels, the web page's
// pictures are the PNG pictures, the <pre> elements the screen files' text
// in their colours, and nothing on a page is fetched, run or taken as
// markup; the pages keep the rules of axe-core and their boxes within the
// window at every width, and their tables hold the scores. Skipped where a
// tool is missing, but under CI=true failed.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "browser_support.h"
#include "charset/code_page_437.h"
#include "preview/output_names.h"
#include "preview/png_io.h"
#include "preview/preview_app.h"
#include "vxscores/vxscores.h"

namespace vxpreview {
namespace {

using testing::Chromium;
using testing::read_all;
using testing::TempDir;
using testing::unescape_json;

// A browser test whose tools are missing fails under CI=true, where every
// test must run, and skips with the reason on a developer's machine.
#define REQUIRE_TOOLS(missing_tools)                             \
  if (std::string missing = (missing_tools); !missing.empty()) { \
    if (testing::on_ci()) FAIL() << "not installed:" << missing; \
    GTEST_SKIP() << "not installed:" << missing;                 \
  }
#define REQUIRE_CHROMIUM() \
  REQUIRE_TOOLS(Chromium::program().empty() ? std::string(" chromium (.ci/run installs it)") : std::string())
#define REQUIRE_PAGE_TOOLS() REQUIRE_TOOLS(testing::PageProbe::missing())

int preview(const std::vector<std::string>& args, const std::string& cwd = "") {
  std::vector<const char*> argv{"vxpreview"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  std::string before = std::filesystem::current_path().string();
  if (!cwd.empty()) std::filesystem::current_path(cwd);
  int status = run_preview(static_cast<int>(argv.size()), argv.data(), out, err);
  std::filesystem::current_path(before);
  EXPECT_EQ(err.str(), "") << args[0];
  return status;
}

// --- what the screen files hold, read straight from their bytes ------------

// The SGR palette in the order 30-37 select, then the bright colours.
constexpr std::array<std::array<int, 3>, 16> kSgrRgb = {{{0, 0, 0},
                                                         {170, 0, 0},
                                                         {0, 170, 0},
                                                         {170, 85, 0},
                                                         {0, 0, 170},
                                                         {170, 0, 170},
                                                         {0, 170, 170},
                                                         {170, 170, 170},
                                                         {85, 85, 85},
                                                         {255, 85, 85},
                                                         {85, 255, 85},
                                                         {255, 255, 85},
                                                         {85, 85, 255},
                                                         {255, 85, 255},
                                                         {85, 255, 255},
                                                         {255, 255, 255}}};

std::string css_rgb(int index) {
  const auto& c = kSgrRgb[static_cast<std::size_t>(index)];
  return "rgb(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

struct ExpectedCell {
  int row, column;
  std::string colour, background;  // as CSS computes them
};

struct ScreenText {
  std::vector<std::string> lines;  // UTF-8
  std::vector<ExpectedCell> cells;
};

// The lines of a screen file with its escapes removed, code page 437 as
// Unicode (control bytes as their glyphs), up to a Ctrl-Z; and the colours
// that its escapes select for each character: ESC[0m light grey on black,
// 1 bright, 30-37 the foreground, 40-47 the background.
ScreenText read_screen(const std::string& bytes) {
  ScreenText t;
  t.lines.emplace_back();
  int fg = 7, bg = 0, row = 0, column = 0;
  bool bold = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1A) break;
    if (b == '\r') continue;
    if (b == '\n') {
      t.lines.emplace_back();
      ++row;
      column = 0;
      continue;
    }
    if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      if (end < bytes.size() && bytes[end] == 'm') {
        std::stringstream params(bytes.substr(i + 2, end - i - 2));
        std::string p;
        while (std::getline(params, p, ';')) {
          int n = p.empty() ? 0 : std::stoi(p);
          if (n == 0) fg = 7, bg = 0, bold = false;
          if (n == 1) bold = true;
          if (n >= 30 && n <= 37) fg = n - 30;
          if (n >= 40 && n <= 47) bg = n - 40;
        }
      }
      i = end;
      continue;
    }
    vx::append_utf8(t.lines.back(), vx::glyph_of_cp437(b));
    t.cells.push_back({row, column++, css_rgb(fg + (bold ? 8 : 0)), css_rgb(bg)});
  }
  while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  return t;
}

// --- what the browser shows --------------------------------------------------

// Added to a copy of a page (its content security policy taken out): writes
// the rendered text of every <pre>, the computed colours of its runs of
// text, the texts of the SVG drawings and the number of scripts into a
// <pre id="vx-result">.
constexpr const char* kProbe = R"(<script>
(function () {
  var out = ['S ' + document.querySelectorAll('script').length];
  var pres = document.querySelectorAll('pre.vx');
  pres.forEach(function (pre, p) {
    out.push('T ' + p + ' ' + JSON.stringify(pre.innerText));
    var style = getComputedStyle(pre);
    out.push('W ' + p + ' ' + Math.round(pre.scrollHeight / parseFloat(style.lineHeight)) + ' ' +
             parseFloat(style.fontSize));
    var walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT), node, row = 0, col = 0;
    while ((node = walker.nextNode())) {
      var style = getComputedStyle(node.parentElement);
      var parts = node.data.split('\n');
      parts.forEach(function (part, k) {
        if (k > 0) { row++; col = 0; }
        if (part.length > 0)
          out.push('R ' + p + ' ' + row + ' ' + col + ' ' + part.length + ' ' + style.color + '|' + style.backgroundColor);
        col += part.length;
      });
    }
  });
  var texts = [];
  document.querySelectorAll('svg text').forEach(function (t) { texts.push(t.textContent); });
  out.push('V ' + JSON.stringify(texts.join('\n')));
  var result = document.createElement('pre');
  result.id = 'vx-result';
  result.textContent = out.join('\n');
  document.body.appendChild(result);
})();
</script>)";

std::string unescape_html(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    std::size_t end = s.find(';', i);
    std::string name = s.substr(i + 1, end - i - 1);
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "nbsp") out += "\xC2\xA0";
    else out += "&" + name + ";";
    i = end;
  }
  return out;
}

struct Shown {
  int scripts = -1;
  std::map<int, std::string> pre_text;
  // (pre, row, column) -> "colour|background"
  std::map<std::array<int, 3>, std::string> colours;
  std::string svg_texts;
  // pre -> the lines it takes on the screen, and its font size in pixels
  std::map<int, std::pair<int, double>> layout;
};

Shown show(Chromium& browser, const std::string& page_path, TempDir& scratch, const std::string& options = "") {
  std::string page = read_all(page_path);
  std::size_t csp = page.find("<meta http-equiv=\"Content-Security-Policy\"");
  EXPECT_NE(csp, std::string::npos);
  if (csp != std::string::npos) page.erase(csp, page.find('>', csp) + 1 - csp);
  page.insert(page.rfind("</body>"), kProbe);
  std::string probe = scratch.write("probe-" + std::filesystem::path(page_path).filename().string(), page);
  std::string dom = browser.dump_dom(probe, options);
  std::size_t begin = dom.find("<pre id=\"vx-result\">");
  Shown shown;
  EXPECT_NE(begin, std::string::npos) << "the probe gave no result";
  if (begin == std::string::npos) return shown;
  begin = dom.find('>', begin) + 1;
  std::stringstream result(unescape_html(dom.substr(begin, dom.find("</pre>", begin) - begin)));
  std::string line;
  while (std::getline(result, line)) {
    std::stringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "S") {
      fields >> shown.scripts;
    } else if (kind == "T") {
      int p;
      fields >> p;
      std::string json;
      std::getline(fields >> std::ws, json);
      shown.pre_text[p] = unescape_json(json);
    } else if (kind == "R") {
      int p, row, col, length;
      std::string colours, rest;
      fields >> p >> row >> col >> length >> std::ws;
      std::getline(fields, colours);
      for (int k = 0; k < length; ++k) shown.colours[{p, row, col + k}] = colours;
    } else if (kind == "W") {
      int p, lines;
      double font_size;
      fields >> p >> lines >> font_size;
      shown.layout[p] = {lines, font_size};
    } else if (kind == "V") {
      std::string json;
      std::getline(fields >> std::ws, json);
      shown.svg_texts = unescape_json(json);
    }
  }
  return shown;
}

std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> lines;
  std::stringstream in(s);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void expect_pre_shows(const Shown& shown, int pre, const std::string& screen_path) {
  ScreenText expected = read_screen(read_all(screen_path));
  ASSERT_TRUE(shown.pre_text.count(pre)) << screen_path;
  EXPECT_EQ(split_lines(shown.pre_text.at(pre)), expected.lines) << screen_path;
  int compared = 0;
  for (const ExpectedCell& cell : expected.cells) {
    auto it = shown.colours.find({pre, cell.row, cell.column});
    ASSERT_NE(it, shown.colours.end()) << screen_path << " row " << cell.row << " column " << cell.column;
    EXPECT_EQ(it->second, cell.colour + "|" + cell.background)
        << screen_path << " row " << cell.row << " column " << cell.column;
    ++compared;
  }
  EXPECT_GT(compared, 1000) << screen_path;
}

// --- a BBS of its own ------------------------------------------------------

// A copy of the examples in `out`: each score file of `scores` made from
// its CSV records (vxscores --make), those of `removed` deleted, the
// configuration's header and footer texts set, its colour settings (the
// 4th to 20th significant lines) replaced by `colours` when given, and
// vxbullet run there. Gives the directory.
std::string make_bbs(TempDir& out, const std::map<std::string, std::string>& scores,
                     const std::vector<std::string>& removed, const std::string& header, const std::string& footer,
                     const std::vector<std::string>& colours = {}) {
  std::string bbs = out.file("bbs");
  std::filesystem::copy(VXPREVIEW_EXAMPLES_RUN_DIR, bbs, std::filesystem::copy_options::recursive);
  for (const auto& [file, csv] : scores) {
    std::istringstream in("user_name,date_part_1,date_part_2,date_year,games_played,games_won,total_points\n" + csv);
    std::ostringstream ignored_out, err;
    std::string path = bbs + "/" + file;
    const char* argv[] = {"vxscores", "--make", path.c_str(), "--force"};
    EXPECT_EQ(vx::run_vxscores(4, argv, in, ignored_out, err), 0) << err.str();
  }
  for (const std::string& file : removed) std::filesystem::remove(bbs + "/" + file);
  std::string config = read_all(bbs + "/VXBULLET.CFG");
  // The last two settings, the header and the footer, are NONE lines.
  std::size_t footer_at = config.rfind("\nNONE"), header_at = config.rfind("\nNONE", footer_at - 1);
  EXPECT_NE(header_at, std::string::npos);
  if (header_at == std::string::npos) return bbs;
  config.replace(footer_at + 1, 4, footer);
  config.replace(header_at + 1, 4, header);
  if (!colours.empty()) {
    std::istringstream lines(config);
    std::string rewritten, line;
    std::size_t significant = 0;
    while (std::getline(lines, line)) {
      bool is_setting = line.empty() || line[0] != ';';
      if (is_setting && significant >= 3 && significant - 3 < colours.size())
        line = colours[significant - 3] + (line.ends_with('\r') ? "\r" : "");
      significant += is_setting;
      rewritten += line + "\n";
    }
    config = rewritten;
  }
  std::ofstream(bbs + "/VXBULLET.CFG", std::ios::binary) << config;
  std::string vxbullet = "cd " + testing::shell_quoted(bbs) + " && setsid -w " +
                         testing::shell_quoted(VXPREVIEW_VXBULLET) + " VXBULLET.CFG </dev/null >/dev/null 2>&1";
  EXPECT_EQ(std::system(vxbullet.c_str()), 0);
  return bbs;
}

// --- the tests -------------------------------------------------------------

TEST(InABrowser, EachSvgDrawsThePixelsOfItsPicture) {
  REQUIRE_CHROMIUM();
  Chromium browser;
  TempDir out;
  struct Rip {
    std::string path;
    std::size_t scenes;
  } rips[] = {{std::string(VXPREVIEW_EXAMPLES_RUN_DIR) + "/vxbullet.rip", 3},
              {std::string(VXPREVIEW_EXAMPLES_BLUE_DIR) + "/vxbullet.rip", 3},
              {std::string(VXPREVIEW_REFERENCE_DIR) + "/bars-and-lines.rip", 1},
              {std::string(VXPREVIEW_REFERENCE_DIR) + "/buttons-and-lines.rip", 1}};
  int n = 0;
  for (const Rip& rip : rips) {
    std::string stem = out.file("r" + std::to_string(++n));
    ASSERT_EQ(preview({rip.path, "-o", stem + ".png"}), 0);
    ASSERT_EQ(preview({rip.path, "-o", stem + ".svg"}), 0);
    for (std::size_t i = 0; i < rip.scenes; ++i) {
      std::string png = screen_picture_name(stem + ".png", i, rip.scenes);
      std::string svg = screen_picture_name(stem + ".svg", i, rip.scenes);
      std::string shot = svg + ".shot.png";
      ASSERT_TRUE(browser.screenshot(svg, shot)) << svg;
      RgbImage ours, drawn;
      vx::Status read = read_png(png, ours);
      ASSERT_TRUE(read.ok()) << read.message();
      read = read_png(shot, drawn);
      ASSERT_TRUE(read.ok()) << read.message();
      ASSERT_EQ(drawn.width, 640);
      ASSERT_EQ(drawn.height, 350);
      long same = 0;
      for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) same += ours.at(x, y) == drawn.at(x, y);
      double percent = 100.0 * static_cast<double>(same) / (640.0 * 350.0);
      std::printf("%s scene %zu: %.3f %% of the pixels match\n", rip.path.c_str(), i + 1, percent);
      EXPECT_GE(percent, 99.5) << rip.path << " scene " << i + 1;
    }
  }
}

TEST(InABrowser, EachPreShowsTheScreenFileAsTextInItsColours) {
  REQUIRE_CHROMIUM();
  Chromium browser;
  TempDir out;
  // The blue variant: the background is a colour of its own.
  const std::string blue = VXPREVIEW_EXAMPLES_BLUE_DIR;
  for (const char* file : {"vxbullet.ans", "vxbullet.msg"}) {
    std::string html = out.file(std::string("blue-") + file + ".html");
    ASSERT_EQ(preview({blue + "/" + file, "-o", html}), 0);
    Shown page = show(browser, html, out);
    EXPECT_EQ(page.scripts, 1);  // the probe's own
    expect_pre_shows(page, 0, blue + "/" + file);
  }

  const std::string run = VXPREVIEW_EXAMPLES_RUN_DIR;
  ASSERT_EQ(preview({run + "/vxbullet.ans", "-o", out.file("ans.html")}), 0);
  Shown page = show(browser, out.file("ans.html"), out);
  expect_pre_shows(page, 0, run + "/vxbullet.ans");
}

std::vector<std::uint8_t> from_base64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    std::size_t d = digits.find(c);
    if (d == std::string::npos) break;
    bits = (bits << 6) | static_cast<std::uint32_t>(d);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

struct PagePicture {
  std::string alt;
  RgbImage image;
};

// The <img> pictures of a page, decoded from their data: URLs.
std::vector<PagePicture> page_pictures(const std::string& page) {
  std::vector<PagePicture> pictures;
  const std::string alt = "alt=\"", src = "src=\"data:image/png;base64,";
  for (std::size_t at = page.find("<img "); at != std::string::npos; at = page.find("<img ", at + 1)) {
    PagePicture p;
    std::size_t a = page.find(alt, at) + alt.size(), s = page.find(src, at) + src.size();
    p.alt = page.substr(a, page.find('"', a) - a);
    vx::Status decoded = decode_png(from_base64(page.substr(s, page.find('"', s) - s)), p.image);
    EXPECT_TRUE(decoded.ok()) << decoded.message();
    pictures.push_back(std::move(p));
  }
  return pictures;
}

TEST(InABrowser, TheWebPagesPicturesAreThePicturesOfItsScreenFiles) {
  REQUIRE_CHROMIUM();
  Chromium browser;
  TempDir out;
  const std::string blue = VXPREVIEW_EXAMPLES_BLUE_DIR;
  ASSERT_EQ(preview({"--all", "VXBULLET.CFG", "--web", out.file("web")}, blue), 0);
  std::vector<PagePicture> pictures = page_pictures(read_all(out.file("web/index.html")));
  ASSERT_EQ(pictures.size(), 2u);
  const char* files[] = {"vxbullet.ans", "vxbullet.msg"};
  const char* names[] = {"The bulletins in ANSI colour", "The bulletins as plain text"};
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(preview({blue + "/" + files[i], "-o", out.file(std::string(files[i]) + ".png")}), 0);
    RgbImage png;
    ASSERT_TRUE(read_png(out.file(std::string(files[i]) + ".png"), png).ok());
    EXPECT_EQ(pictures[i].alt, names[i]);
    EXPECT_EQ(pictures[i].image.width, png.width) << files[i];
    EXPECT_EQ(pictures[i].image.height, png.height) << files[i];
    EXPECT_TRUE(pictures[i].image.rgb == png.rgb) << files[i];
  }
  // The browser shows them under the page's own content security policy:
  // the first one's top rows are on the screenshot, as the PNG has them.
  ASSERT_TRUE(browser.screenshot(out.file("web/index.html"), out.file("web.png"), "900,4000"));
  RgbImage shot;
  ASSERT_TRUE(read_png(out.file("web.png"), shot).ok());
  const RgbImage& first = pictures[0].image;
  bool found = false;
  for (int y = 0; y + 32 < shot.height && !found; ++y) {
    for (int x = 0; x + 640 <= shot.width && !found; ++x) {
      if (!(shot.at(x, y) == first.at(0, 0))) continue;
      bool same = true;
      for (int dy = 0; dy < 32 && same; ++dy)
        for (int dx = 0; dx < 640 && same; dx += 3) same = shot.at(x + dx, y + dy) == first.at(dx, dy);
      found = same;
    }
  }
  EXPECT_TRUE(found) << "the ANSI picture is not on the page as drawn";
}

TEST(InABrowser, OnAPhoneTheLinesGrowSmallerAndNeverWrap) {
  REQUIRE_CHROMIUM();
  Chromium browser;
  TempDir out;
  const std::string run = VXPREVIEW_EXAMPLES_RUN_DIR;
  // Headless windows are at least 500 pixels wide.
  for (const char* file : {"vxbullet.ans", "vxbullet.msg"}) {
    std::string html = out.file(std::string(file) + ".html");
    ASSERT_EQ(preview({run + "/" + file, "-o", html}), 0);
    for (const char* window : {"--window-size=500,740", "--window-size=1280,800"}) {
      Shown shown = show(browser, html, out, window);
      ASSERT_TRUE(shown.layout.count(0)) << file << " " << window;
      auto [lines, font_size] = shown.layout[0];
      EXPECT_EQ(lines, static_cast<int>(split_lines(shown.pre_text[0]).size())) << file << " " << window;
      if (std::string(window).find("500") != std::string::npos) {
        // 80 columns of 0.6 em in 500 pixels, less the page's margins.
        EXPECT_LT(font_size, 10.0) << file;
      } else {
        EXPECT_EQ(font_size, 16.0) << file;
      }
    }
  }
}

TEST(InABrowser, ABoxsVerticalLinesJoinFromRowToRow) {
  REQUIRE_CHROMIUM();
  Chromium browser;
  TempDir out;
  // A box of single lines, five rows high.
  std::string box =
      out.write("box.ans", " \xDA\xC4\xBF\r\n \xB3 \xB3\r\n \xB3 \xB3\r\n \xB3 \xB3\r\n \xC0\xC4\xD9\r\n");
  ASSERT_EQ(preview({box, "-o", out.file("box.html")}), 0);
  ASSERT_TRUE(browser.screenshot(out.file("box.html"), out.file("box.png")));
  RgbImage shot;
  vx::Status read = read_png(out.file("box.png"), shot);
  ASSERT_TRUE(read.ok()) << read.message();
  // The screen is the only black on the page; in it, the column with the
  // most ink is the box's left line, which must run unbroken.
  int top = -1, bottom = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.at(x, y) == Rgb{0, 0, 0}) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0) << "no screen in the picture";
  auto ink = [&](int x, int y) {
    Rgb c = shot.at(x, y);
    return c.r + c.g + c.b > 3 * 0x50;
  };
  int line = 0, most = 0;
  for (int x = 0; x < shot.width; ++x) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) n += ink(x, y);
    if (n > most) most = n, line = x;
  }
  int first = -1, last = -1, gaps = 0;
  for (int y = top; y <= bottom; ++y) {
    if (!ink(line, y)) continue;
    if (first < 0) first = y;
    gaps += last >= 0 ? y - last - 1 : 0;
    last = y;
  }
  EXPECT_EQ(gaps, 0) << "the line at x " << line << " breaks between rows " << first << " and " << last;
  // From the middle of the first row to the middle of the last: four rows.
  EXPECT_GE(last - first + 1, 3 * (bottom - top + 1) / 5) << "x " << line;
}

// Everything a page or drawing refers to is inside it: a picture only as a
// PNG inside the page itself.
void expect_self_contained(const std::string& page, const std::string& what) {
  std::string text = page;
  const std::string inside = "src=\"data:image/png;base64,";
  for (std::size_t at = text.find("<img "); at != std::string::npos; at = text.find("<img ", at)) {
    std::size_t end = text.find('>', at), src = text.find(inside, at);
    EXPECT_LT(src, end) << what << ": " << text.substr(at, 80);
    if (src >= end) break;
    std::size_t close = text.find('"', src + inside.size());
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
                                     src + inside.size()),
              close)
        << what;
    text.erase(at, end + 1 - at);
  }
  for (const char* banned :
       {"<script", "<link", "<iframe", "<img", "<object", "<embed", "src=", "@import", "srcset", "<base"})
    EXPECT_EQ(text.find(banned), std::string::npos) << what << " holds " << banned;
  std::string rest = text;
  for (const char* allowed : {"xmlns=\"http://www.w3.org/2000/svg\"", "<a href=\"scores.json\">"})
    for (std::size_t at = rest.find(allowed); at != std::string::npos; at = rest.find(allowed))
      rest.erase(at, std::strlen(allowed));
  EXPECT_EQ(rest.find("http:"), std::string::npos) << what;
  EXPECT_EQ(rest.find("https:"), std::string::npos) << what;
  EXPECT_EQ(rest.find("//"), std::string::npos) << what;
  for (const std::string reference : {"url(", "href=\""}) {
    for (std::size_t at = rest.find(reference); at != std::string::npos; at = rest.find(reference, at + 1))
      EXPECT_EQ(rest[at + reference.size()], '#') << what << ": " << rest.substr(at, 40);
  }
}

TEST(InABrowser, PagesAndDrawingsFetchNothingAndRunNoScript) {
  REQUIRE_CHROMIUM();
  Chromium browser;
  TempDir out;
  const std::string run = VXPREVIEW_EXAMPLES_RUN_DIR;
  ASSERT_EQ(preview({"--all", "VXBULLET.CFG", "--web", out.file("web")}, run), 0);
  ASSERT_EQ(preview({run + "/vxbullet.rip", "-o", out.file("r.svg")}), 0);
  ASSERT_EQ(preview({run + "/vxbullet.msg", "-o", out.file("m.html")}), 0);
  for (const char* name : {"web/index.html", "r-1.svg", "r-2.svg", "r-3.svg", "m.html"})
    expect_self_contained(read_all(out.file(name)), name);

  // The browser makes requests of its own; the page adds none to them.
  std::set<std::string> browser_alone = browser.requested_hosts(out.write("blank.html", "<!DOCTYPE html><p>x</p>"));
  for (const char* name : {"web/index.html", "r-1.svg"}) {
    for (const std::string& host : browser.requested_hosts(out.file(name)))
      EXPECT_TRUE(browser_alone.count(host)) << name << " made a request to " << host;
  }

  // And a script that found its way into a page would not run: the page's
  // content security policy forbids it.
  std::string page = read_all(out.file("web/index.html"));
  page.insert(page.rfind("</body>"), "<script>document.body.setAttribute('data-ran', 'yes')</script>");
  std::string dom = browser.dump_dom(out.write("injected.html", page));
  EXPECT_NE(dom.find("<h1>"), std::string::npos);
  EXPECT_EQ(dom.find("data-ran=\"yes\""), std::string::npos);
}

TEST(InABrowser, NamesHeaderAndFooterAreShownAsTheirCharactersNeverAsMarkup) {
  REQUIRE_CHROMIUM();
  Chromium browser;
  TempDir out;
  const std::string name = "<script>alert(1)</script>";
  const std::string header = "<b>Vexo & 'Friends' \"BBS\"</b>\x01";
  const std::string footer = "</pre><svg onload=alert(2)>";
  std::string bbs =
      make_bbs(out,
               {{"VALLTIME.DAT", name + ",12,3,1996,412,301,1843210\n"},
                {"VEXO.SCR", "\"Tom & \"\"Jerry\"\"\",12,3,1996,5,4,300\n" + name + ",1,2,1996,4,3,200\n"}},
               {}, header, footer);
  ASSERT_EQ(preview({"--all", "VXBULLET.CFG", "--web", out.file("web")}, bbs), 0);

  for (const char* file : {"vxbullet.ans", "vxbullet.msg"}) {
    std::string html = out.file(std::string(file) + ".html");
    ASSERT_EQ(preview({bbs + "/" + file, "-o", html}), 0);
    Shown page = show(browser, html, out);
    EXPECT_EQ(page.scripts, 1);  // the probe's own
    ASSERT_TRUE(page.pre_text.count(0)) << file;
    for (const std::string& shows :
         {name, std::string("Tom & \"Jerry\""), std::string("<b>Vexo & 'Friends' \"BBS\"</b>☺"), footer})
      EXPECT_NE(page.pre_text[0].find(shows), std::string::npos) << file << " lacks " << shows;
  }
  Shown shown = show(browser, out.file("web/index.html"), out);
  EXPECT_EQ(shown.scripts, 1);  // the probe's own
  for (const std::string& shows : {name, std::string("Tom & \"Jerry\""), footer})
    EXPECT_NE(shown.svg_texts.find(shows), std::string::npos) << "the drawings lack " << shows;
  std::string json = read_all(out.file("web/scores.json"));
  EXPECT_EQ(json.find("<script"), std::string::npos);
}

// --- the page for visitors ---------------------------------------------------

std::vector<int> widths(int from, int to, int step) {
  std::vector<int> w;
  for (int x = from; x <= to; x += step) w.push_back(x);
  return w;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

using Rows = std::vector<std::vector<std::string>>;

// A score file's CSV records as the tables show them: name, games played,
// games won, total points, and the date as the bulletins print it
// (%02d-%02d-%04d of the two parts and the year); at most `limit`.
Rows rows_of_csv(const std::string& path, std::size_t limit) {
  Rows rows;
  std::istringstream in(read_all(path));
  std::string line;
  std::getline(in, line);  // the header
  while (rows.size() < limit && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    EXPECT_EQ(f.size(), 7u) << path << ": " << line;
    if (f.size() != 7) continue;
    char date[40];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]));
    rows.push_back({f[0], f[4], f[5], f[6], date});
  }
  return rows;
}

// The page's tables, in order: a caption, the column headers of the
// bulletins' heading boxes, then the rows.
void expect_tables(const testing::PageFacts& facts, const std::vector<Rows>& expected, const std::string& what) {
  ASSERT_EQ(facts.tables.size(), expected.size()) << what;
  const std::vector<std::string> headers{"User Name", "Games Played", "Games Won", "Total Points", "Date"};
  for (std::size_t t = 0; t < expected.size(); ++t) {
    const auto& table = facts.tables.at(static_cast<int>(t));
    ASSERT_TRUE(table.count(-1)) << what << " table " << t << " has no caption";
    EXPECT_FALSE(table.at(-1)[0].empty()) << what << " table " << t;
    Rows shown;
    for (const auto& [row, cells] : table)
      if (row >= 1) shown.push_back(cells);
    EXPECT_EQ(table.count(0) ? table.at(0) : std::vector<std::string>{}, headers) << what << " table " << t;
    EXPECT_EQ(shown, expected[t]) << what << " table " << t;
  }
}

// A BBS whose scores test the page's limits: no last month's file (the
// bulletins show the fallback record) and no single game file (no rows);
// a name of 35 characters with no space, the largest numbers, a name with
// a display code, one with markup and one of three spaces; a header line
// longer than a row; colours of low contrast (bright black and bright
// magenta on light grey), which the drawn screens keep.
std::string make_odd_bbs(TempDir& out) {
  std::vector<std::string> colours{"47"};
  for (int role = 0; role < 8; ++role) {
    colours.push_back("1");
    colours.push_back(role % 2 == 0 ? "30" : "35");
  }
  return make_bbs(out,
                  {{"VEXO.SCR", std::string(35, 'W') + ",-1,-1,-1,4294967295,-32768,4294967295\n"
                                                       "Ace|15,1,2,1996,3,2,100\n"
                                                       "<b>Tom & Jerry</b>,12,31,1999,10,5,5000\n"
                                                       "   ,1,1,1999,2,1,40\n"}},
                  {"VEXO.MB4", "GAMEHIGH.DAT"}, std::string(120, '='), "NONE", colours);
}

// The examples' web page in out/web, the odd scores' in out/odd.
void publish_pages(TempDir& out) {
  ASSERT_EQ(preview({"--all", "VXBULLET.CFG", "--web", out.file("web")}, VXPREVIEW_EXAMPLES_RUN_DIR), 0);
  ASSERT_EQ(preview({"--all", "VXBULLET.CFG", "--web", out.file("odd")}, make_odd_bbs(out)), 0);
}

TEST(InABrowser, EachTableHoldsTheRowsItsBulletinShows) {
  REQUIRE_PAGE_TOOLS();
  testing::PageProbe probe;
  TempDir out;
  const std::string run = VXPREVIEW_EXAMPLES_RUN_DIR;
  ASSERT_EQ(preview({"--all", "VXBULLET.CFG", "--web", out.file("web")}, run), 0);
  testing::PageFacts facts = probe.run(out.file("web/index.html"), "classic", {}, {1280});
  ASSERT_TRUE(facts.ran) << facts.problems;
  expect_tables(facts,
                {rows_of_csv(run + "/VALLTIME.DAT.csv", 1), rows_of_csv(run + "/VEXO.MB4.csv", 1),
                 rows_of_csv(run + "/VEXO.SCR.csv", 10), rows_of_csv(run + "/GAMEHIGH.DAT.csv", 10)},
                "the examples");

  // A missing single-record file shows the fallback record, a missing list
  // no table; names as the bulletins' rows show them (a display code
  // masked), markup as its characters, a blank one with words for a screen
  // reader that the table does not show; -1 in a date's fields of two and
  // four digits is "-1" and "-001".
  std::string bbs = make_odd_bbs(out);
  ASSERT_EQ(preview({"--all", "VXBULLET.CFG", "--web", out.file("odd")}, bbs), 0);
  facts = probe.run(out.file("odd/index.html"), "classic", {}, {1280});
  ASSERT_TRUE(facts.ran) << facts.problems;
  expect_tables(facts,
                {rows_of_csv(run + "/VALLTIME.DAT.csv", 1),
                 {{"NoOneYet", "0", "0", "0", "00-00-0000"}},
                 {{std::string(35, 'W'), "4294967295", "-32768", "4294967295", "-1--1--001"},
                  {"Ace?15", "3", "2", "100", "01-02-1996"},
                  {"<b>Tom & Jerry</b>", "10", "5", "5000", "12-31-1999"},
                  {"   (a blank name)", "2", "1", "40", "01-01-1999"}}},
                "the odd scores");
}

TEST(InABrowser, PagesBreakNoAccessibilityRuleOnAPhoneATabletOrADesktop) {
  REQUIRE_PAGE_TOOLS();
  testing::PageProbe probe;
  TempDir out;
  ASSERT_NO_FATAL_FAILURE(publish_pages(out));
  const std::string run = VXPREVIEW_EXAMPLES_RUN_DIR;
  ASSERT_EQ(preview({run + "/vxbullet.ans", "-o", out.file("ans.html")}), 0);
  ASSERT_EQ(preview({run + "/vxbullet.msg", "-o", out.file("msg.html")}), 0);
  for (const char* page : {"web/index.html", "odd/index.html", "ans.html", "msg.html"}) {
    // 390 pixels is a phone's viewport, with its overlay scrollbars; at 800
    // and 1280 the scrollbars are classic ones that take room from the page.
    testing::PageFacts phone = probe.run(out.file(page), "overlay", {390}, {});
    ASSERT_TRUE(phone.ran) << page << ": " << phone.problems;
    EXPECT_TRUE(phone.violations.empty()) << page << ":" << joined(phone.violations);
    testing::PageFacts desktop = probe.run(out.file(page), "classic", {800, 1280}, {800});
    ASSERT_TRUE(desktop.ran) << page << ": " << desktop.problems;
    EXPECT_GT(desktop.scrollbar[800], 0) << page << ": no classic scrollbar at 800 pixels";
    EXPECT_TRUE(desktop.violations.empty()) << page << ":" << joined(desktop.violations);
  }
}

TEST(InABrowser, NoBoxIsWiderThanItsRoomFrom320To1920Pixels) {
  REQUIRE_PAGE_TOOLS();
  testing::PageProbe probe;
  TempDir out;
  ASSERT_NO_FATAL_FAILURE(publish_pages(out));
  struct Sweep {
    const char* page;
    const char* scrollbars;
    int step;
  } sweeps[] = {{"web/index.html", "classic", 10},
                {"web/index.html", "overlay", 10},
                {"odd/index.html", "classic", 40},
                {"odd/index.html", "overlay", 40}};
  for (const Sweep& sweep : sweeps) {
    std::string what = std::string(sweep.page) + " with " + sweep.scrollbars + " scrollbars";
    testing::PageFacts facts = probe.run(out.file(sweep.page), sweep.scrollbars, {}, widths(320, 1920, sweep.step));
    ASSERT_TRUE(facts.ran) << what << ": " << facts.problems;
    ASSERT_EQ(facts.scrollbar.size(), widths(320, 1920, sweep.step).size()) << what;
    if (std::string(sweep.scrollbars) == "classic") EXPECT_GT(facts.scrollbar[800], 0) << what;
    else EXPECT_EQ(facts.scrollbar[800], 0) << what;
    // Too wide is allowed only for a box that scrolls itself, takes focus
    // and has a name; none scrolls up and down.
    EXPECT_TRUE(facts.overflowing.empty()) << what << ":" << joined(facts.overflowing);
    EXPECT_TRUE(facts.tall.empty()) << what << ":" << joined(facts.tall);
    // The drawn bulletins scale to their box; the tables keep text a phone
    // can read.
    int pictures = 0;
    for (const auto& p : facts.pictures) {
      EXPECT_LE(p.width, p.room + 0.5) << what << " at " << p.window << ": " << p.box;
      EXPECT_EQ(p.shown, 1) << what << " at " << p.window << ": " << p.box << " does not show";
      ++pictures;
    }
    EXPECT_EQ(pictures, 5 * static_cast<int>(facts.scrollbar.size())) << what;
    for (const auto& [width, font] : facts.table_font) EXPECT_GE(font, 12.0) << what << " at " << width;
  }
  // On a phone the examples' tables fit without scrolling.
  testing::PageFacts phone = probe.run(out.file("web/index.html"), "overlay", {}, {390});
  ASSERT_TRUE(phone.ran) << phone.problems;
  EXPECT_TRUE(phone.scrolled[390].empty()) << joined(phone.scrolled[390]);
  EXPECT_GE(phone.table_font[390], 12.0);
}

}  // namespace
}  // namespace vxpreview
