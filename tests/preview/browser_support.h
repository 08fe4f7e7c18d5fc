// Headless Chromium for the tests that check vxpreview's pages and drawings
// in a real browser engine: screenshots, the rendered DOM, the requests a
// page makes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

class Chromium {
 public:
  // The browser of the chromium package; empty when it is not installed.
  static std::string program() {
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
      if (::access(path, X_OK) == 0) return path;
    return {};
  }

  // Renders `file` in a window of 640x350 CSS pixels at one device pixel
  // each, and saves what it shows as the PNG `png`.
  bool screenshot(const std::string& file, const std::string& png) {
    return run("--force-device-scale-factor=1 --hide-scrollbars --window-size=640,350 --screenshot=" + shell_quoted(png),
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
    run("--host-resolver-rules=" + shell_quoted("MAP * ~NOTFOUND") + " --log-net-log=" + shell_quoted(log) + " --dump-dom", file,
        "/dev/null");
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

}  // namespace vxpreview::testing
