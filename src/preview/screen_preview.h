// One screen file drawn as vxpreview writes it: a PNG picture, an HTML page
// (text and ANSI) or SVG drawings (RIPscrip), or its section of the web page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/bbs_packages.h"
#include "platform/status.h"
#include "preview/ansi_screen.h"
#include "preview/glyphs.h"
#include "preview/messages.h"
#include "preview/rip_renderer.h"
#include "preview/screen_format.h"

namespace vxpreview {

// How the screens a caller sees are told apart: by the codes of the
// package whose clear-screen and pause codes the file's own first line
// and a later line hold (a single file), or by those of a configuration
// (--all, --web), which may be none.
struct ScreenCodes {
  bool from_bytes = true;
  const vx::BbsPackage* package = nullptr;
};

class ScreenPreview {
 public:
  // RIPscrip commands that are drawn only in part or not at all are noted
  // in `messages`; they are no failure.
  explicit ScreenPreview(Messages& messages) : messages_(messages) {}

  // Draws the screen file `path` (of `format`, or of the format its bytes
  // show) as `out`, whose ending chooses the kind of output: one picture or
  // drawing for each screen a caller sees (each scene of a RIP file, each
  // screen between a package's clear-screen and pause codes), one page with
  // a figure for each.
  vx::Status write(const std::string& path, const std::string& out, std::optional<ScreenFormat> format,
                   ScreenCodes codes = {});

  // Appends the part of the web page that shows one screen file, holding
  // the screens `part` says, to `body`: a figure for each screen a caller
  // sees; `scenes` numbers the drawings of the page.
  vx::Status add_web_section(const std::string& path, ScreenFormat format, ScreenPart part, std::string& body,
                             int& scenes, ScreenCodes codes = {});

 private:
  // The screen file's bytes and format, once they are known to be a screen
  // file that can be drawn.
  vx::Status read_screen(const std::string& path, std::optional<ScreenFormat> format, std::vector<std::uint8_t>& bytes,
                         ScreenFormat& found);
  // A RIP file drawn without its header and footer codes' lines.
  vx::Status draw_rip(const std::string& path, const std::vector<std::uint8_t>& bytes, ScreenCodes codes,
                      RipRendering& drawn);
  // The screens of a text or ANSI file.
  static std::vector<AnsiScreen> text_screens(const std::vector<std::uint8_t>& bytes, ScreenCodes codes);

  Messages& messages_;
};

}  // namespace vxpreview
