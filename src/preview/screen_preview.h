// One screen file drawn as vxpreview writes it: a PNG picture, an HTML page
// (text and ANSI) or SVG drawings (RIPscrip), or its section of the web page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "preview/glyphs.h"
#include "preview/messages.h"
#include "preview/rip_renderer.h"
#include "preview/screen_format.h"

namespace vxpreview {

class ScreenPreview {
 public:
  // RIPscrip commands that are drawn only in part or not at all are noted
  // in `messages`; they are no failure.
  explicit ScreenPreview(Messages& messages) : messages_(messages) {}

  // Draws the screen file `path` (of `format`, or of the format its bytes
  // show) as `out`, whose ending chooses the kind of output; a RIP file of
  // several scenes gives one picture or drawing per scene.
  vx::Status write(const std::string& path, const std::string& out, std::optional<ScreenFormat> format);

  // Appends the part of the web page that shows one screen file, holding
  // the screens `part` says, to `body`; `scenes` numbers the drawings of
  // the page.
  vx::Status add_web_section(const std::string& path, ScreenFormat format, ScreenPart part, std::string& body,
                             int& scenes);

 private:
  // The screen file's bytes and format, once they are known to be a screen
  // file that can be drawn.
  vx::Status read_screen(const std::string& path, std::optional<ScreenFormat> format, std::vector<std::uint8_t>& bytes,
                         ScreenFormat& found);
  vx::Status draw_rip(const std::string& path, const std::vector<std::uint8_t>& bytes, RipRendering& drawn);

  Messages& messages_;
};

}  // namespace vxpreview
