// The bulletins of a configuration published as a web site directory:
// index.html, the scores as tables with the screen files drawn beside
// them, and scores.json with the score files' records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "preview/ansi_screen.h"
#include "preview/glyphs.h"
#include "preview/rip_shapes.h"
#include "preview/screen_format.h"
#include "vxscores/score_table.h"

namespace vxpreview {

// One screen file's part of the page: a heading that names its kind (and,
// for a file of one screen, that screen), then the text or ANSI screen as
// text, shown as a picture of the tables' scores and not read to a screen
// reader.
std::string web_text_section(ScreenFormat format, ScreenPart part, const AnsiScreen& screen);

// The same for a RIPscrip file: each scene as an SVG drawing in the page.
// `scenes` counts the drawings of the page, so that their ids differ.
std::string web_rip_section(ScreenPart part, const std::vector<std::vector<Shape>>& drawings, const Glyphs& glyphs,
                            int& scenes);

// The page: under a heading, the scores of `files` (as read by
// read_present_score_files) as one table for each heading box of the
// bulletins, named by its title, with what vxbullet shows in a file's
// place when it is missing; then the drawn screen files, `sections`
// (markup from the two functions above); and a link to scores.json.
std::string web_index_page(const std::vector<vx::ScoreFileRecords>& files, std::string_view sections);

// The score files of the current directory, as vxbullet reads them, in the
// order all-time, last month, top ten, single game: of each only the
// records the bulletins show (the first of a single-record file, the first
// ten of a list), the rest never read. A file that is not there is left
// out, as vxbullet goes on without it; one that is there and cannot be read
// is a failure.
vx::Status read_present_score_files(std::vector<vx::ScoreFileRecords>& files);

}  // namespace vxpreview
