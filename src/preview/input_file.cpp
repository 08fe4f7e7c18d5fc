#include "preview/input_file.h"

#include "platform/files/file_place.h"
#include "platform/files/trust_policy.h"
#include "platform/files/whole_file.h"
#include "preview/root_rules.h"

namespace vxpreview {
namespace {

// The file at `path` as `role` asks, read whole up to `limit`: a refusal
// worded, or the platform's failure.
vx::Status read_placed(const std::string& path, vx::FileRole role, std::size_t limit, std::vector<std::uint8_t>& bytes,
                       bool& refused) {
  bytes.clear();
  refused = false;
  vx::FilePlace place;
  if (!vx::TrustPolicy::here().place(place, path.c_str(), role).ok()) {
    refused = true;
    return not_read_as_root(path, place);
  }
  vx::WholeFileRules rules;
  rules.any_kind = true;
  rules.limit = limit;
  std::string text;
  vx::Status read = vx::read_whole_file(place, text, rules);
  if (read.what() == vx::kWritableByOthers) {
    refused = true;
    return not_read_as_root(path, place);
  }
  bytes.assign(text.begin(), text.end());
  return read;
}

}  // namespace

vx::Status read_input_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) {
  bool refused = false;
  vx::Status read = read_placed(path, vx::FileRole::data, limit, bytes, refused);
  if (!read && !refused) return vx::Status::failure(path, read.error());
  return read;
}

vx::Status read_screen_file(const std::string& path, std::vector<std::uint8_t>& bytes, InputKind kind) {
  // As root, as for vxscores and a run: nothing is read in a current
  // directory that another user may write, whatever the path names.
  if (!vx::TrustPolicy::here().trusts_current_directory()) {
    return current_directory_not_trusted();
  }
  bool refused = false;
  vx::FileRole role = kind == InputKind::configuration ? vx::FileRole::configuration : vx::FileRole::data;
  vx::Status read = read_placed(path, role, kMaxScreenFileBytes, bytes, refused);
  if (refused) return read;
  if (!read) return vx::Status::failure("cannot read " + path, read.error());
  if (bytes.size() > kMaxScreenFileBytes) return vx::Status::failure(path + ": larger than 64 MiB, not a screen file");
  return {};
}

}  // namespace vxpreview
