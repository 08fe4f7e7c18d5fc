#include "preview/web_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "bulletin/screen_layout.h"
#include "platform/files/file_place.h"
#include "platform/files/file_probe.h"
#include "preview/ansi_render.h"
#include "preview/html_writer.h"
#include "preview/markup_text.h"
#include "preview/png_io.h"
#include "preview/svg_writer.h"
#include "scores/score_files.h"
#include "scores/score_row.h"
#include "vxscores/vxscores.h"

namespace vxpreview {

namespace {

// The heading boxes of the bulletins, in their order, and the score file
// whose records each one lists.
struct ScoreSection {
  vx::HeadingKind kind;
  const char* file;
  const char* id;
  const char* caption;
  bool single;
};

constexpr ScoreSection kScoreSections[] = {
    {vx::HeadingKind::alltime, vx::kAllTimeFile, "alltime", "The best score of all time", true},
    {vx::HeadingKind::last_month, vx::kLastMonthFile, "last-month", "Last month's best score", true},
    {vx::HeadingKind::top_ten, vx::kTopTenFile, "top-ten", "The ten best scores", false},
    {vx::HeadingKind::single_game, vx::kSingleGameFile, "single-game", "The ten best single games", false},
};

// The records a bulletin shows under the heading box: the first of a
// single-record file, or the fallback record when there is none; up to
// ten of a list file.
std::vector<vx::ScoreRecord> shown_records(const ScoreSection& section,
                                           const std::vector<vx::ScoreFileRecords>& files) {
  auto file = std::find_if(files.begin(), files.end(),
                           [&](const vx::ScoreFileRecords& f) { return f.file_name == section.file; });
  std::vector<vx::ScoreRecord> records;
  if (file != files.end()) {
    std::size_t count = std::min<std::size_t>(file->records.size(), section.single ? 1 : vx::ScoreReader::kMaxListRows);
    records.assign(file->records.begin(), file->records.begin() + static_cast<std::ptrdiff_t>(count));
  }
  if (section.single && records.empty()) records.push_back(vx::fallback_record());
  return records;
}

// One record as a table row, its name as the bulletin's row shows it
// (centred in 35 columns, with the bytes that could act on a terminal
// masked), the numbers and the date as the row prints them.
// A name that shows nothing (spaces, no-break spaces, or none at all) still
// gives its row a header that a screen reader can say; the table shows it
// as blank as the bulletin does.
std::string name_cell(std::string_view shown) {
  bool blank = shown.find_first_not_of(" \xFF") == std::string_view::npos;
  if (!blank) return markup_of_cp437(shown);
  return markup_of_cp437(shown) + "<span class=\"vh\">(a blank name)</span>";
}

std::string table_row(const vx::ScoreRecord& record) {
  vx::ScoreRow row = vx::make_score_row(record);
  std::size_t length = std::strlen(record.user_name);
  std::size_t left = length < vx::ScoreRow::kNameWidth ? (vx::ScoreRow::kNameWidth - length) / 2 : 0;
  char date[32];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", record.date_part_1, record.date_part_2, record.date_year);
  return "<tr><th scope=\"row\">" + name_cell(row.view().substr(left, length)) + "</th><td>" +
         std::to_string(record.games_played) + "</td><td>" + std::to_string(record.games_won) + "</td><td>" +
         std::to_string(record.total_points) + "</td><td>" + date + "</td></tr>\n";
}

std::string score_section(const ScoreSection& section, const std::vector<vx::ScoreFileRecords>& files) {
  std::string id = section.id;
  std::string out = "<section aria-labelledby=\"" + id + "\">\n<h2 id=\"" + id + "\">" +
                    markup_of_cp437(vx::title_of(section.kind).text) + "</h2>\n";
  std::vector<vx::ScoreRecord> records = shown_records(section, files);
  if (records.empty()) return out + "<p>No scores yet.</p>\n</section>\n";
  // A table too wide for a phone scrolls in a box of its own.
  out += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-labelledby=\"" + id + "-caption\">\n";
  out += "<table>\n<caption id=\"" + id + "-caption\">" + section.caption + "</caption>\n";
  out +=
      "<thead><tr><th scope=\"col\">User Name</th><th scope=\"col\">Games Played</th>"
      "<th scope=\"col\">Games Won</th><th scope=\"col\">Total Points</th><th scope=\"col\">Date</th></tr></thead>\n"
      "<tbody>\n";
  for (const vx::ScoreRecord& r : records) out += table_row(r);
  return out + "</tbody>\n</table>\n</div>\n</section>\n";
}

// The heading and name of a drawn screen file, by its kind and the screens
// it holds. A kind may come more than once (a file for each screen), so
// these carry no id.
struct DrawnKind {
  std::string heading;
  std::string label;
};

DrawnKind drawn_kind(ScreenFormat format, ScreenPart part) {
  const char* how = format == ScreenFormat::ansi   ? "in ANSI colour"
                    : format == ScreenFormat::text ? "as plain text"
                                                   : "in RIPscrip graphics";
  static const char* const kParts[] = {"The bulletins", "The high scores", "The top ten", "The single game"};
  std::string label = std::string(kParts[part >= 1 && part <= 3 ? part : 0]) + " " + how;
  std::string heading =
      part >= 1 && part <= 3 ? label : std::string(1, static_cast<char>(how[0] - 'a' + 'A')) + (how + 1);
  return {heading, label};
}

std::string drawn_heading(const DrawnKind& kind) { return "<section>\n<h3>" + kind.heading + "</h3>\n"; }

// A time as the page shows it, "2026-12-30 at 04:12 UTC", and as its
// <time> element gives it, "2026-12-30T04:12:09Z": from the seconds alone,
// so no time zone of the machine's comes into it.
struct UtcTime {
  std::string shown, machine;
};

UtcTime utc_time(std::int64_t seconds) {
  std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  std::int64_t in_day = seconds - days * 86400;
  // Days since 1970-01-01 as a date of the proleptic Gregorian calendar,
  // in eras of 400 years that start on 1 March.
  std::int64_t z = days + 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t day_of_era = z - era * 146097;
  std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  auto hour = static_cast<int>(in_day / 3600), minute = static_cast<int>(in_day / 60 % 60),
       second = static_cast<int>(in_day % 60);
  char date[64], clock[64], machine[160];
  std::snprintf(date, sizeof date, "%04lld-%02d-%02d", static_cast<long long>(year), static_cast<int>(month),
                static_cast<int>(day));
  std::snprintf(clock, sizeof clock, "%02d:%02d", hour, minute);
  std::snprintf(machine, sizeof machine, "%sT%s:%02dZ", date, clock, second);
  return {std::string(date) + " at " + clock + " UTC", machine};
}

std::string base64_of(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

}  // namespace

vx::Status web_text_section(ScreenFormat format, ScreenPart part, const std::vector<AnsiScreen>& screens,
                            std::string& section) {
  DrawnKind kind = drawn_kind(format, part);
  std::string out = drawn_heading(kind);
  for (std::size_t i = 0; i < screens.size(); ++i) {
    // The PNG picture itself: what callers see, in their colours; the
    // tables above carry its text.
    TextPicture picture = draw_text_screen(screens[i]);
    std::vector<std::uint8_t> png;
    if (vx::Status encoded = encode_png(TextPicture::kWidth, picture.height, picture.pixels, png); !encoded)
      return encoded;
    std::string alt = kind.label;
    if (screens.size() > 1) alt += ", screen " + std::to_string(i + 1) + " of " + std::to_string(screens.size());
    out += "<figure>\n<img class=\"vx\" width=\"" + std::to_string(TextPicture::kWidth) + "\" height=\"" +
           std::to_string(picture.height) + "\" alt=\"" + alt + "\" src=\"data:image/png;base64," + base64_of(png) +
           "\">\n</figure>\n";
  }
  section += out + "</section>\n";
  return {};
}

std::string web_rip_section(ScreenPart part, const std::vector<std::vector<Shape>>& drawings, const Glyphs& glyphs,
                            int& scenes) {
  DrawnKind kind = drawn_kind(ScreenFormat::rip, part);
  std::string out = drawn_heading(kind);
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    SvgOptions options;
    options.standalone = false;
    options.picture = true;
    options.id_prefix = "s" + std::to_string(++scenes);
    options.title = "RIPscrip screen " + std::to_string(i + 1) + " of " + std::to_string(drawings.size());
    out += "<figure>\n" + svg_of_scene(drawings[i], glyphs, options) + "</figure>\n";
  }
  return out + "</section>\n";
}

std::string web_index_page(const std::vector<vx::ScoreFileRecords>& files, std::int64_t last_changed,
                           std::string_view sections) {
  std::string body =
      "<h1>Vexo card game bulletins</h1>\n"
      "<p>The best scores of the Vexo card game, then the bulletins that show them to callers. "
      "The scores as data: <a href=\"scores.json\">scores.json</a></p>\n";
  if (files.empty()) {
    body += "<p>No score file has been written yet.</p>\n";
  } else {
    UtcTime changed = utc_time(last_changed);
    body +=
        "<p>The scores last changed on <time datetime=\"" + changed.machine + "\">" + changed.shown + "</time>.</p>\n";
  }
  for (const ScoreSection& s : kScoreSections) body += score_section(s, files);
  if (!sections.empty()) {
    body += "<section aria-labelledby=\"drawn\">\n<h2 id=\"drawn\">The bulletins as callers see them</h2>\n";
    body += sections;
    body += "</section>\n";
  }
  return html_page("Vexo card game bulletins", body);
}

vx::Status read_present_score_files(std::vector<vx::ScoreFileRecords>& files, std::int64_t& last_changed) {
  files.clear();
  last_changed = 0;
  for (const char* path : vx::kScoreFileNames) {
    // Only looked at here; the read resolves it through the trust policy.
    vx::FilePlace looked;
    static_cast<void>(looked.resolve(path));
    vx::FileFacts facts;
    if (vx::probe_file(looked, facts).ok() && facts.kind == vx::FileKind::missing) continue;
    last_changed = files.empty() ? facts.modified : std::max(last_changed, facts.modified);
    // Only the records the bulletins show are read, so the page and
    // scores.json stay small whatever the file's size.
    bool single = path == vx::kAllTimeFile || path == vx::kLastMonthFile;
    std::size_t shown = single ? 1 : static_cast<std::size_t>(vx::ScoreReader::kMaxListRows);
    vx::ScoreFileRecords content;
    vx::Status read = vx::read_score_file(path, content, shown);
    if (!read) return vx::Status::failure(std::string(path) + ": " + read.message());
    files.push_back(std::move(content));
  }
  return {};
}

}  // namespace vxpreview
