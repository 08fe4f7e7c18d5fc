// Reading an input file whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/trust.h"

namespace vxpreview {

// Reads `path` into `bytes`. Reading stops once more than `limit` bytes are
// in, so a caller tells a file that is too long by `bytes.size() > limit`
// without ever holding all of it. A failure says "PATH" with the system's
// error number.
vx::Status read_input_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                           std::size_t limit = std::numeric_limits<std::size_t>::max());

// Screen files and configurations are small; this keeps a wrong path (a
// disk image, say) from filling memory.
inline constexpr std::size_t kMaxScreenFileBytes = 64 * 1024 * 1024;

// What read_screen_file() reads: as root, a configuration that is a
// regular file must also be root's alone.
enum class InputKind { screen, configuration };

// A screen file's or configuration's bytes: "cannot read PATH" with the
// system's error number, or a failure for a file over kMaxScreenFileBytes.
// As root it is read through `place`, the path as resolve_input() or
// check_configuration_trusted() resolved it, so that the file read is the
// one whose directories were judged, whatever was renamed since.
vx::Status read_screen_file(const std::string& path, vx::TrustedPath& place, std::vector<std::uint8_t>& bytes,
                            InputKind kind = InputKind::screen);

}  // namespace vxpreview
