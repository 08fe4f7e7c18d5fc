#include "preview/output_file.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/replace_file.h"
#include "platform/trust.h"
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
  std::vector<std::unique_ptr<vx::TrustedPath>> places;
  std::vector<vx::FileReplacement*> renamed;
  for (const auto& [path, bytes] : files) {
    replacements.push_back(std::make_unique<vx::FileReplacement>());
    vx::FileReplacement& file = *replacements.back();
    // As root each file is written through its path resolved and judged
    // once, here, after any directory was made.
    places.push_back(std::make_unique<vx::TrustedPath>());
    if (vx::Status trusted = resolve_output(path, *places.back()); !trusted) return trusted;
    vx::Status begun = vx::root_rules_apply() ? file.begin(*places.back()) : file.begin(path.c_str());
    if (!begun.ok()) return named(path, begun);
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
  if (vx::root_rules_apply()) return make_directories_as_root(dir, output);
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return vx::Status::failure("cannot create directory " + dir, error.value());
  if (!std::filesystem::is_directory(dir, error))
    return vx::Status::failure("cannot create directory " + dir + ": a file of that name is in the way");
  return {};
}

}  // namespace vxpreview
