#include "preview/all_screens.h"

#include <cstdint>
#include <vector>

#include "config/config_reader.h"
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
};

// The screen files that the configuration names, in the order ANSI, text,
// RIP.
vx::Status read_configured_files(const std::string& config_path, std::vector<ConfiguredFile>& files) {
  std::vector<std::uint8_t> bytes;
  if (vx::Status read = read_screen_file(config_path, bytes); !read) return read;
  vx::SpanSource source(bytes.data(), bytes.size());
  vx::TextReader reader(source);
  vx::Configuration config;
  vx::ConfigReading reading = vx::read_configuration(reader, config);
  if (reading.encoding == vx::ConfigEncoding::utf16) return vx::Status::failure(config_path + ": UTF-16 text");
  if (reading.settings < vx::kSignificantLines)
    return vx::Status::failure(config_path + ": " + std::to_string(reading.settings) + " of 22 settings found");
  const ConfiguredFile entries[] = {{config.ansi_path, ScreenFormat::ansi},
                                    {config.text_path, ScreenFormat::text},
                                    {config.rip_path, ScreenFormat::rip}};
  files.clear();
  for (const ConfiguredFile& e : entries)
    if (!vx::is_none(e.path.c_str())) files.push_back(e);
  return {};
}

}  // namespace

vx::Status draw_all_screens(ScreenPreview& preview, Messages& messages, const std::string& config_path,
                            const std::string& dir) {
  std::vector<ConfiguredFile> files;
  if (vx::Status read = read_configured_files(config_path, files); !read) return read;
  if (vx::Status made = make_directories(dir); !made) return made;
  for (const ConfiguredFile& e : files) {
    std::string out = (dir.empty() ? std::string() : dir + "/") + base_name(e.path) + ".png";
    if (vx::Status written = preview.write(e.path, out, e.format); !written) messages.failed(written);
  }
  return {};
}

vx::Status publish_web(ScreenPreview& preview, const std::string& config_path, const std::string& dir) {
  std::vector<ConfiguredFile> files;
  if (vx::Status read = read_configured_files(config_path, files); !read) return read;
  std::string sections;
  int scenes = 0;
  for (const ConfiguredFile& e : files)
    if (vx::Status added = preview.add_web_section(e.path, e.format, sections, scenes); !added) return added;
  std::vector<vx::ScoreFileRecords> scores;
  if (vx::Status read = read_present_score_files(scores); !read) return read;
  if (vx::Status made = make_directories(dir); !made) return made;
  // Both files written before either replaces its old version, so the page
  // and its data never come from two different runs.
  PendingFile json, page;
  if (vx::Status written = json.write(dir + "/scores.json", vx::format_score_json(scores)); !written) return written;
  if (vx::Status written = page.write(dir + "/index.html", web_index_page(scores, sections)); !written) return written;
  if (vx::Status put = json.commit(); !put) return put;
  return page.commit();
}

}  // namespace vxpreview
