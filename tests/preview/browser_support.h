// Headless Chromium for the tests that check vxpreview's pages and drawings
// in a real browser engine: screenshots, the rendered DOM, the requests a
// page makes; and through the page probe, the accessibility rules of
// axe-core and the layout at many window widths.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "charset/code_page_437.h"
#include "preview_test_support.h"

namespace vxpreview::testing {

inline std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Under CI=true every browser test must run: a missing tool fails it.
inline bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// A JSON string (with its quotes) as UTF-8.
inline std::string unescape_json(const std::string& s) {
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {  // inside the quotes
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'r') out += '\r';
    else if (c == 'b') out += '\b';
    else if (c == 'f') out += '\f';
    else if (c == 'u') {
      auto unit = static_cast<char32_t>(std::stoul(s.substr(i + 1, 4), nullptr, 16));
      i += 4;
      if (unit >= 0xD800 && unit < 0xDC00 && s.compare(i + 1, 2, "\\u") == 0) {
        auto low = static_cast<char32_t>(std::stoul(s.substr(i + 3, 4), nullptr, 16));
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 6;
      }
      vx::append_utf8(out, unit);
    } else {
      out += c;
    }
  }
  return out;
}

class Chromium {
 public:
  // The browser of the chromium package; empty when it is not installed.
  static std::string program() {
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
      if (::access(path, X_OK) == 0) return path;
    return {};
  }

  // Renders `file` in a window of `window` ("WIDTH,HEIGHT") CSS pixels at
  // one device pixel each, and saves what it shows as the PNG `png`.
  bool screenshot(const std::string& file, const std::string& png, const std::string& window = "640,350") {
    return run("--force-device-scale-factor=1 --hide-scrollbars --window-size=" + window +
                   " --screenshot=" + shell_quoted(png),
               file, "/dev/null");
  }

  // The DOM of `file` once it is loaded and its scripts ran, serialized;
  // `options` such as a window size.
  std::string dump_dom(const std::string& file, const std::string& options = "") {
    std::string out = scratch_.file("dom-" + std::to_string(++runs_) + ".html");
    if (!run(options + " --dump-dom", file, out)) return {};
    return read_all(out);
  }

  // The hosts of the URL requests made while `file` was loaded, by the page
  // or by the browser itself. Nothing reaches the network: every host name
  // resolves to nothing.
  std::set<std::string> requested_hosts(const std::string& file) {
    std::string log = scratch_.file("net-" + std::to_string(++runs_) + ".json");
    run("--host-resolver-rules=" + shell_quoted("MAP * ~NOTFOUND") + " --log-net-log=" + shell_quoted(log) +
            " --dump-dom",
        file, "/dev/null");
    std::string text = read_all(log);
    std::set<std::string> hosts;
    const std::string key = "\"url\":\"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      std::size_t begin = at + key.size(), end = text.find('"', begin);
      std::string url = text.substr(begin, end - begin);
      std::size_t scheme = url.find("://");
      if (scheme == std::string::npos) {
        hosts.insert(url.substr(0, url.find(':')) + ":");
        continue;
      }
      std::size_t host_end = url.find_first_of("/?#", scheme + 3);
      hosts.insert(url.substr(0, host_end));
    }
    return hosts;
  }

 private:
  bool run(const std::string& options, const std::string& file, const std::string& out) {
    std::string profile = scratch_.file("profile-" + std::to_string(++runs_));
    std::string command = "timeout 120 " + program() + " --headless --disable-gpu --disable-quic --no-first-run" +
                          " --disable-background-networking --disable-component-update --disable-sync" +
                          " --user-data-dir=" + shell_quoted(profile) + (::geteuid() == 0 ? " --no-sandbox " : " ") +
                          options + " " + shell_quoted("file://" + file) + " >" + shell_quoted(out) + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }

  TempDir scratch_;
  int runs_ = 0;
};

// What tests/preview/browser/page_probe.mjs found on a page.
struct PageFacts {
  bool ran = false;
  std::string problems;  // the probe's own failure, if any
  // "width rule target" of each axe-core violation.
  std::vector<std::string> violations;
  // "width box scrollWidth>clientWidth" of each box wider than its room
  // that is no scroll container taking focus, and of each that scrolls up
  // and down.
  std::vector<std::string> overflowing, tall;
  // width -> the scroll containers that scroll sideways there.
  std::map<int, std::vector<std::string>> scrolled;
  std::map<int, int> scrollbar;      // width -> the window's scrollbar
  std::map<int, double> table_font;  // width -> the tables' smallest text
  struct Picture {
    int window;
    std::string box;
    double width, room;
    int shown;  // 1 when it shows; 0 for a picture that did not load
  };
  std::vector<Picture> pictures;
  // table -> rows (the caption as row -1) -> cells
  std::map<int, std::map<int, std::vector<std::string>>> tables;
};

// Node with the page probe and axe-core; the tools' parts that are missing
// are named by missing().
class PageProbe {
 public:
  static std::string node() {
    for (const char* path : {"/usr/bin/node", "/usr/local/bin/node", "/usr/bin/nodejs"})
      if (::access(path, X_OK) == 0) return path;
    return {};
  }

  static std::string missing() {
    std::string m;
    if (Chromium::program().empty()) m += " chromium (Debian's chromium package)";
    if (node().empty()) m += " node (the nodejs package)";
    if (::access(VXPREVIEW_AXE, R_OK) != 0) m += " axe-core (the vxpreview_page_tools test installs it with npm)";
    return m;
  }

  // Loads `page` with classic or overlay scrollbars; runs axe-core at each
  // of `axe_widths`, then measures the page at each of `sweep_widths`.
  PageFacts run(const std::string& page, const std::string& scrollbars, const std::vector<int>& axe_widths,
                const std::vector<int>& sweep_widths) {
    auto list = [](const std::vector<int>& widths) {
      std::string s;
      for (int w : widths) s += (s.empty() ? "" : ",") + std::to_string(w);
      return shell_quoted(s);
    };
    std::string out = scratch_.file("facts-" + std::to_string(++runs_) + ".txt");
    std::string err = scratch_.file("probe-" + std::to_string(runs_) + ".err");
    std::string command = "timeout 300 " + node() + " " + shell_quoted(VXPREVIEW_PAGE_PROBE) + " " +
                          shell_quoted(Chromium::program()) + " " + shell_quoted(VXPREVIEW_AXE) + " " +
                          shell_quoted(page) + " " + scrollbars + " " + list(axe_widths) + " " + list(sweep_widths) +
                          " >" + shell_quoted(out) + " 2>" + shell_quoted(err);
    PageFacts facts;
    facts.ran = std::system(command.c_str()) == 0;
    facts.problems = read_all(err);
    std::istringstream lines(read_all(out));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream f(line);
      std::string kind, rest;
      int width = 0;
      f >> kind >> width >> std::ws;
      if (kind == "A") {
        std::getline(f, rest);
        facts.violations.push_back(std::to_string(width) + " " + rest);
      } else if (kind == "O" || kind == "V" || kind == "S") {
        std::getline(f, rest);
        std::string text = std::to_string(width) + " " + rest;
        if (kind == "O") facts.overflowing.push_back(text);
        if (kind == "V") facts.tall.push_back(text);
        if (kind == "S") facts.scrolled[width].push_back(text);
      } else if (kind == "B") {
        f >> facts.scrollbar[width];
      } else if (kind == "F") {
        f >> facts.table_font[width];
      } else if (kind == "D") {
        // D width "box" width room: the box is JSON without spaces inside
        // quotes that matter here; read it up to the closing quote.
        std::getline(f, rest);
        std::size_t end = rest.rfind('"');
        PageFacts::Picture p{width, unescape_json(rest.substr(0, end + 1)), 0, 0, 0};
        std::istringstream(rest.substr(end + 1)) >> p.width >> p.room >> p.shown;
        facts.pictures.push_back(p);
      } else if (kind == "C") {
        int row = 0, column = 0;
        f >> row >> column >> std::ws;
        std::getline(f, rest);
        auto& cells = facts.tables[width][row];
        if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1);
        cells[static_cast<std::size_t>(column)] = unescape_json(rest);
      }
    }
    return facts;
  }

 private:
  TempDir scratch_;
  int runs_ = 0;
};

}  // namespace vxpreview::testing
