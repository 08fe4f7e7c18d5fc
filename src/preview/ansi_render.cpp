#include "preview/ansi_render.h"

#include <ansilove.h>
#include <sys/mman.h>

#include <vector>

namespace vxpreview {

std::optional<RgbImage> render_ansi(std::span<const std::uint8_t> bytes, std::string& error) {
  ansilove_ctx ctx{};
  ansilove_options options{};
  if (ansilove_init(&ctx, &options) != 0) {
    error = "cannot start libansilove";
    return std::nullopt;
  }
  options.columns = 80;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  options.icecolors = false;

  // The library reads the screen file from a buffer of its own choosing;
  // hand it a copy and take it back before cleaning up, so it never unmaps
  // memory it did not map.
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  ctx.buffer = copy.data();
  ctx.length = copy.size();
  ctx.maplen = 0;

  std::optional<RgbImage> image;
  if (ansilove_ansi(&ctx, &options) != 0) {
    const char* reason = ansilove_error(&ctx);
    error = std::string("libansilove cannot draw it: ") + (reason != nullptr ? reason : "unknown error");
  } else if (ctx.png.buffer == nullptr || ctx.png.length <= 0) {
    error = "libansilove gave no picture";
  } else {
    image = decode_png(std::span<const std::uint8_t>(ctx.png.buffer, static_cast<std::size_t>(ctx.png.length)),
                       error);
  }
  ctx.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
  ansilove_clean(&ctx);
  return image;
}

}  // namespace vxpreview
