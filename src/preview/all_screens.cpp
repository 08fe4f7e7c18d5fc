#include "preview/all_screens.h"

#include <cstdint>
#include <vector>

#include "config/config_reader.h"
#include "config/screen_kinds.h"
#include "config/split_names.h"
#include "preview/input_file.h"
#include "preview/output_file.h"
#include "preview/output_names.h"
#include "preview/screen_format.h"
#include "preview/web_page.h"
#include "vxscores/score_json.h"

namespace vxpreview {

namespace {

struct ConfiguredFile {
  std::string path;
  ScreenFormat format;
  ScreenPart part = kAllScreens;
};

// The screen files that the configuration names, in the order of the
// screen kinds; with `split` each as the three files of its screens. The
// screens a caller sees are told apart by the configuration's header and
// footer, where they are a known package's clear-screen and pause codes.
vx::Status read_configured_files(const std::string& config_path, bool split, std::vector<ConfiguredFile>& files,
                                 ScreenCodes& codes) {
  std::vector<std::uint8_t> bytes;
  if (vx::Status read = read_screen_file(config_path, bytes, InputKind::configuration); !read) return read;
  vx::SpanSource source(bytes.data(), bytes.size());
  vx::TextReader reader(source);
  vx::Configuration config;
  vx::ConfigReading reading = vx::read_configuration(reader, config);
  if (reading.encoding == vx::ConfigEncoding::utf16) return vx::Status::failure(config_path + ": UTF-16 text");
  if (reading.settings < vx::kSignificantLines)
    return vx::Status::failure(config_path + ": " + std::to_string(reading.settings) + " of " +
                               std::to_string(vx::kSignificantLines) + " settings found");
  codes.from_bytes = false;
  codes.package = vx::bbs_package_with_codes(config.screen_header, config.screen_footer);
  files.clear();
  for (const vx::ScreenKind& kind : vx::kScreenKinds) {
    const char* path = kind.path_in(config);
    if (vx::is_none(path)) continue;
    if (!split) {
      files.push_back({path, kind.format});
      continue;
    }
    for (int screen = 1; screen <= 3; ++screen) {
      files.push_back({vx::split_name(path, screen).text, kind.format, screen});
    }
  }
  return {};
}

}  // namespace

vx::Status draw_all_screens(ScreenPreview& preview, Messages& messages, const std::string& config_path, bool split,
                            const std::string& dir) {
  std::vector<ConfiguredFile> files;
  ScreenCodes codes;
  if (vx::Status read = read_configured_files(config_path, split, files, codes); !read) return read;
  auto out_of = [&](const ConfiguredFile& e) {
    return (dir.empty() ? std::string() : dir + "/") + base_name(e.path) + ".png";
  };
  // As root, no directory is made through a place another user could
  // have redirected.
  if (!files.empty()) {
    if (vx::Status trusted = check_output_trusted(out_of(files.front())); !trusted) return trusted;
    if (vx::Status made = make_directories(dir, out_of(files.front())); !made) return made;
  }
  for (const ConfiguredFile& e : files) {
    if (vx::Status written = preview.write(e.path, out_of(e), e.format, codes); !written) messages.failed(written);
  }
  return {};
}

vx::Status publish_web(ScreenPreview& preview, const std::string& config_path, bool split, const std::string& dir) {
  std::vector<ConfiguredFile> files;
  ScreenCodes codes;
  if (vx::Status read = read_configured_files(config_path, split, files, codes); !read) return read;
  std::string sections;
  int scenes = 0;
  for (const ConfiguredFile& e : files)
    if (vx::Status added = preview.add_web_section(e.path, e.format, e.part, sections, scenes, codes); !added)
      return added;
  std::vector<vx::ScoreFileRecords> scores;
  std::int64_t last_changed = 0;
  if (vx::Status read = read_present_score_files(scores, last_changed); !read) return read;
  // Before the directory is made, so that none is made through a link.
  for (const char* name : {"/scores.json", "/index.html"}) {
    if (vx::Status trusted = check_output_trusted(dir + name); !trusted) return trusted;
  }
  if (vx::Status made = make_directories(dir, dir + "/scores.json"); !made) return made;
  // Both files written before either replaces its old version, so the page
  // and its data never come from two different runs.
  std::string json = vx::format_score_json(scores), page = web_index_page(scores, last_changed, sections);
  return write_files_together({{dir + "/scores.json", json}, {dir + "/index.html", page}});
}

}  // namespace vxpreview
