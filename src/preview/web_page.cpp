#include "preview/web_page.h"

#include <sys/stat.h>

#include <cerrno>

#include "preview/html_writer.h"
#include "preview/markup_text.h"
#include "preview/root_rules.h"
#include "preview/svg_writer.h"
#include "scores/score_files.h"
#include "vxscores/vxscores.h"

namespace vxpreview {

std::string web_text_section(const std::string& path, const AnsiScreen& screen) {
  return "<section>\n<h2>" + markup_of_utf8(path) + "</h2>\n" + html_screen(screen) + "</section>\n";
}

std::string web_rip_section(const std::string& path, const std::vector<std::vector<Shape>>& drawings,
                            const Glyphs& glyphs, int& scenes) {
  std::string name = markup_of_utf8(path);
  std::string out = "<section>\n<h2>" + name + "</h2>\n";
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    SvgOptions options;
    options.standalone = false;
    options.id_prefix = "s" + std::to_string(++scenes);
    options.title = name + ", scene " + std::to_string(i + 1) + " of " + std::to_string(drawings.size());
    out += "<figure>\n" + svg_of_scene(drawings[i], glyphs, options) + "</figure>\n";
  }
  return out + "</section>\n";
}

std::string web_index_page(std::string_view sections) {
  std::string body =
      "<h1>Vexo card game bulletins</h1>\n"
      "<p>The scores as data: <a href=\"scores.json\">scores.json</a></p>\n";
  body += sections;
  return html_page("Vexo card game bulletins", body);
}

vx::Status read_present_score_files(std::vector<vx::ScoreFileRecords>& files) {
  files.clear();
  for (const char* path : vx::kScoreFileNames) {
    struct stat st{};
    if (::stat(path, &st) != 0 && errno == ENOENT) continue;
    if (vx::Status trusted = check_input_trusted(path); !trusted) return trusted;
    vx::ScoreFileRecords content;
    if (vx::Status read = vx::read_score_file(path, content); !read)
      return vx::Status::failure(std::string(path) + ": " + read.message());
    files.push_back(std::move(content));
  }
  return {};
}

}  // namespace vxpreview
