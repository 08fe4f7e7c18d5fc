// The bulletins of a configuration published as a web site directory:
// index.html with every screen file, and scores.json with the score files'
// records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "preview/ansi_screen.h"
#include "preview/glyphs.h"
#include "preview/rip_shapes.h"
#include "vxscores/score_table.h"

namespace vxpreview {

// One screen file's part of the page: a heading with its path (UTF-8),
// then the text or ANSI screen as text.
std::string web_text_section(const std::string& path, const AnsiScreen& screen);

// The same for a RIPscrip file: each scene as an SVG drawing in the page.
// `scenes` counts the drawings of the page, so that their ids differ.
std::string web_rip_section(const std::string& path, const std::vector<std::vector<Shape>>& drawings,
                            const Glyphs& glyphs, int& scenes);

// The page that shows the screen files: `sections` (markup, a heading and
// the screen each) under a heading, with a link to scores.json.
std::string web_index_page(std::string_view sections);

// The score files of the current directory, as vxbullet reads them, in the
// order all-time, last month, top ten, single game. A file that is not
// there is left out, as vxbullet goes on without it; one that is there
// and cannot be read is a failure.
vx::Status read_present_score_files(std::vector<vx::ScoreFileRecords>& files);

}  // namespace vxpreview
