#include "preview/ansi_render.h"

#include <ansilove.h>
#include <sys/mman.h>

#include <string>
#include <vector>

#include "preview/png_io.h"

namespace vxpreview {

vx::Status render_ansi(std::span<const std::uint8_t> bytes, RgbImage& image) {
  ansilove_ctx ctx{};
  ansilove_options options{};
  if (ansilove_init(&ctx, &options) != 0) return vx::Status::failure("cannot start libansilove");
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

  vx::Status drawn;
  if (ansilove_ansi(&ctx, &options) != 0) {
    const char* reason = ansilove_error(&ctx);
    drawn = vx::Status::failure(std::string("libansilove cannot draw it: ") +
                                (reason != nullptr ? reason : "unknown error"));
  } else if (ctx.png.buffer == nullptr || ctx.png.length <= 0) {
    drawn = vx::Status::failure("libansilove gave no picture");
  } else {
    drawn = decode_png(std::span<const std::uint8_t>(ctx.png.buffer, static_cast<std::size_t>(ctx.png.length)),
                       image);
  }
  ctx.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
  ansilove_clean(&ctx);
  return drawn;
}

}  // namespace vxpreview
