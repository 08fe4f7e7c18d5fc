#include "preview/output_file.h"

#include <cerrno>
#include <memory>

#include "platform/files/file_place.h"
#include "platform/files/replace_file.h"
#include "platform/files/trust_policy.h"
#include "preview/root_rules.h"

namespace vxpreview {
namespace {

vx::Status named(const std::string& path, const vx::Status& status) {
  if (status.ok()) return status;
  if (status.what() == vx::kCannotOpen && status.error() == EISDIR)
    return vx::Status::failure(path + ": is a directory");
  // A file found where a device or FIFO was judged, in a directory that
  // another user may write.
  if (status.what() == vx::kWritableByOthers)
    return vx::Status::failure(path + ": " + vx::kWritableByOthers + "; not written as root");
  return vx::Status::failure(path + ": " + status.what(), status.error());
}

}  // namespace

vx::Status write_file_whole(const std::string& path, std::string_view bytes) {
  return write_files_together({{path, bytes}});
}

vx::Status write_files_together(const std::vector<std::pair<std::string, std::string_view>>& files) {
  std::vector<std::unique_ptr<vx::FileReplacement>> replacements;
  std::vector<std::unique_ptr<vx::FilePlace>> places;
  std::vector<vx::FileReplacement*> renamed;
  for (const auto& [path, bytes] : files) {
    replacements.push_back(std::make_unique<vx::FileReplacement>());
    vx::FileReplacement& file = *replacements.back();
    // Each file is written through its path resolved (and, as root,
    // judged) once, here, after any directory was made.
    places.push_back(std::make_unique<vx::FilePlace>());
    if (!vx::TrustPolicy::here().place(*places.back(), path.c_str()).ok()) {
      return not_written_as_root(path, *places.back());
    }
    if (vx::Status begun = file.begin(*places.back()); !begun.ok()) return named(path, begun);
    if (int error = file.write_all(bytes.data(), bytes.size()); error != 0) {
      return named(path, vx::Status::failure(vx::kCannotWrite, error));
    }
  }
  std::size_t failed = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (vx::Status put = replacements[i]->commit(); !put.ok()) {
      // The files renamed before it are in place: their directories are
      // flushed all the same, and the first failure is the one named.
      static_cast<void>(vx::flush_directories(renamed.data(), renamed.size(), failed));
      return named(files[i].first, put);
    }
    renamed.push_back(replacements[i].get());
  }
  vx::Status flushed = vx::flush_directories(renamed.data(), renamed.size(), failed);
  return flushed.ok() ? flushed : named(files[failed].first, flushed);
}

vx::Status make_directories(const std::string& dir, const std::string& output) {
  if (dir.empty()) return {};
  vx::FilePlace place;
  vx::Status made = vx::TrustPolicy::here().make_directories(place, dir.c_str());
  if (made.what() == vx::kWritableByOthers) return not_written_as_root(output, place);
  if (made.error() == ENOTDIR || made.error() == EEXIST) {
    return vx::Status::failure("cannot create directory " + dir + ": a file of that name is in the way");
  }
  if (!made) return vx::Status::failure("cannot create directory " + dir, made.error());
  return {};
}

vx::Status check_output_trusted(const std::string& path) {
  vx::FilePlace place;
  if (!vx::TrustPolicy::here().place(place, path.c_str()).ok()) return not_written_as_root(path, place);
  return {};
}

}  // namespace vxpreview
