// The bulletins of a configuration published as a web site directory:
// index.html, the scores as tables with the screen files drawn beside
// them, and scores.json with the score files' records.
#pragma once

#include <cstdint>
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

// One screen file's part of the page, appended to `section`: a heading that
// names its kind (and, for a file of one screen, that screen), then each
// screen a caller sees as its own figure, a PNG picture inside the page
// named by its alternative text (the tables hold its words). Fails only
// when a picture cannot be encoded.
vx::Status web_text_section(ScreenFormat format, ScreenPart part, const std::vector<AnsiScreen>& screens,
                            std::string& section);

// The same for a RIPscrip file: each scene as an SVG drawing in the page.
// `scenes` counts the drawings of the page, so that their ids differ.
std::string web_rip_section(ScreenPart part, const std::vector<std::vector<Shape>>& drawings, const Glyphs& glyphs,
                            int& scenes);

// The page: under a heading, when the scores last changed (`last_changed`,
// seconds since 1970 UTC, from read_present_score_files; 0 when no score
// file is there), the scores of `files` as one table for each heading box
// of the bulletins, named by its title, with what vxbullet shows in a
// file's place when it is missing; then the drawn screen files, `sections`
// (markup from the two functions above); and a link to scores.json.
// The same arguments give the same page, whenever and wherever it is made.
std::string web_index_page(const std::vector<vx::ScoreFileRecords>& files, std::int64_t last_changed,
                           std::string_view sections);

// The score files of the current directory, as vxbullet reads them, in the
// order all-time, last month, top ten, single game: of each only the
// records the bulletins show (the first of a single-record file, the first
// ten of a list), the rest never read; and in `last_changed` the newest
// one's modification time (0 when none is there). A file that is not there
// is left out, as vxbullet goes on without it; one that is there and
// cannot be read is a failure.
vx::Status read_present_score_files(std::vector<vx::ScoreFileRecords>& files, std::int64_t& last_changed);

}  // namespace vxpreview
