// Reading an input file whole into memory, through the place the trust
// policy resolved and judged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vxpreview {

// Reads `path` into `bytes`. Reading stops once more than `limit` bytes are
// in, so a caller tells a file that is too long by `bytes.size() > limit`
// without ever holding all of it. A failure says "PATH" with the system's
// error number; as root, one that the trust policy refuses says why.
vx::Status read_input_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                           std::size_t limit = std::numeric_limits<std::size_t>::max());

// Screen files and configurations are small; this keeps a wrong path (a
// disk image, say) from filling memory.
inline constexpr std::size_t kMaxScreenFileBytes = 64 * 1024 * 1024;

// What read_screen_file() reads: as root, a configuration must be root's
// (a regular file root's alone). As root, nothing is read from a current
// directory that another user may write.
enum class InputKind { screen, configuration };

// A screen file's or configuration's bytes: "cannot read PATH" with the
// system's error number, or a failure for a file over kMaxScreenFileBytes.
vx::Status read_screen_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                            InputKind kind = InputKind::screen);

}  // namespace vxpreview
