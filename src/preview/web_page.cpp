#include "preview/web_page.h"

#include <sys/stat.h>

#include <cerrno>

#include "preview/html_writer.h"
#include "scores/score_files.h"
#include "vxscores/vxscores.h"

namespace vxpreview {

std::string web_index_page(std::string_view sections) {
  std::string body =
      "<h1>Vexo card game bulletins</h1>\n"
      "<p>The scores as data: <a href=\"scores.json\">scores.json</a></p>\n";
  body += sections;
  return html_page("Vexo card game bulletins", body);
}

vx::Status read_present_score_files(std::vector<vx::ScoreFileRecords>& files) {
  files.clear();
  for (const char* path : {vx::kAllTimeFile, vx::kLastMonthFile, vx::kTopTenFile, vx::kSingleGameFile}) {
    struct stat st{};
    if (::stat(path, &st) != 0 && errno == ENOENT) continue;
    vx::ScoreFileRecords content;
    std::string problem = vx::read_score_file(path, content);
    if (!problem.empty()) return vx::Status::failure(std::string(path) + ": " + problem);
    files.push_back(std::move(content));
  }
  return {};
}

}  // namespace vxpreview
