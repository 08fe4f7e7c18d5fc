// Text and ANSI screen files drawn by libansilove: 80 columns, the code
// page 437 8x16 font, iCE colours off.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "preview/png_io.h"

namespace vxpreview {

std::optional<RgbImage> render_ansi(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace vxpreview
