// The bulletins of a configuration published as a web site directory:
// index.html with every screen file, and scores.json with the score files'
// records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "vxscores/score_table.h"

namespace vxpreview {

// The page that shows the screen files: `sections` (markup, a heading and
// the screen each) under a heading, with a link to scores.json.
std::string web_index_page(std::string_view sections);

// The score files of the current directory, as vxbullet reads them, in the
// order all-time, last month, top ten, single game. A file that is not
// there is left out, as vxbullet goes on without it; one that is there
// and cannot be read is a failure.
vx::Status read_present_score_files(std::vector<vx::ScoreFileRecords>& files);

}  // namespace vxpreview
