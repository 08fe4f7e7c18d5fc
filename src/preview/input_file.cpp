/*
 * Loads a file into a byte vector with a bound on how much is held. read_screen_file() picks the
 * route: under the root rules it reads through the already resolved `place`, otherwise by path
 * through read_input_file(), and both routes end in the same error wording and size check.
 */
#include "preview/input_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/whole_file.h"
#include "preview/root_rules.h"

namespace vxpreview {

vx::Status read_input_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return vx::Status::failure(path, errno);
  std::uint8_t block[65536];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + n);
    if (bytes.size() > limit) break;
  }
  // Saved first, since fclose() may change errno.
  int read_errno = errno;
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return vx::Status::failure(path, read_errno);
  return {};
}

vx::Status read_screen_file(const std::string& path, vx::TrustedPath& place, std::vector<std::uint8_t>& bytes,
                            InputKind kind) {
  vx::Status read;
  if (vx::root_rules_apply()) {
    vx::WholeFileRules rules;
    rules.any_kind = true;
    rules.file_owned_by_root = kind == InputKind::configuration;
    rules.limit = kMaxScreenFileBytes;
    std::string text;
    read = vx::read_whole_file(place, text, rules);
    // Tested before the general failure below, which would word it as a plain read error.
    if (read.what() == vx::kWritableByOthers) return configuration_not_trusted(path);
    bytes.assign(text.begin(), text.end());
  } else {
    read = read_input_file(path, bytes, kMaxScreenFileBytes);
  }
  if (!read) return vx::Status::failure("cannot read " + path, read.error());
  // read_input_file() succeeds on a file over the limit, so the refusal is made here.
  if (bytes.size() > kMaxScreenFileBytes) return vx::Status::failure(path + ": larger than 64 MiB, not a screen file");
  return {};
}

}  // namespace vxpreview
