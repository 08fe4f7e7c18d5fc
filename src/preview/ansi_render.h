// Text and ANSI screen files drawn by libansilove: 80 columns, the code
// page 437 8x16 font, iCE colours off.
#pragma once

#include <cstdint>
#include <span>

#include "platform/status.h"
#include "preview/rgb_image.h"

namespace vxpreview {

// The picture of the screen file's bytes. A failure gives the library's
// reason, without the file's name.
vx::Status render_ansi(std::span<const std::uint8_t> bytes, RgbImage& image);

}  // namespace vxpreview
