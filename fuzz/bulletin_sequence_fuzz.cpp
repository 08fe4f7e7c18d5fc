// The whole bulletin sequence over in-memory files: an arbitrary
// configuration and four arbitrary score files in, the three screen files
// out. The input is split at kSeparator into up to seven parts:
//
//   configuration, VEXO.MB4, VALLTIME.DAT, VEXO.SCR, GAMEHIGH.DAT,
//   VEXO.SCR and GAMEHIGH.DAT as they read after their rewind
//
// A part that is not there is a missing file (the last two: a file that
// does not change). Every output file is walked line by line against the
// order of elements of the three screens, and every score row is compared
// with the row of the record that a model of the reads gives.
// fuzz-link: vxfakes
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_sequence.h"
#include "bulletin/rip_writer.h"
#include "config/config_reader.h"
#include "fuzz_check.h"
#include "platform/files/memory_files.h"
#include "platform/text_reader.h"
#include "scores/score_files.h"
#include "scores/score_row.h"

namespace {

constexpr std::string_view kSeparator = "\xFE\xFFVXSEP";
constexpr std::size_t kRecord = 196;
constexpr std::string_view kReset = " \x1B[0m";
const char* const kScoreFiles[] = {"VEXO.MB4", "VALLTIME.DAT", "VEXO.SCR", "GAMEHIGH.DAT"};

std::vector<std::optional<std::string>> split(std::string_view input) {
  std::vector<std::optional<std::string>> parts(7);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::size_t at = input.find(kSeparator);
    parts[i] = std::string(input.substr(0, at));
    if (at == std::string_view::npos) break;
    input.remove_prefix(at + kSeparator.size());
  }
  return parts;
}

// The rows the reads give: whole records only, a record cut short giving
// the fallback (single files) or ending the list.
struct RowModel {
  std::string single(const std::optional<std::string>& file) const {
    if (!file || file->size() < kRecord) return row_of(vx::fallback_record());
    return row_of(vx::decode_score_record(reinterpret_cast<const unsigned char*>(file->data())));
  }

  std::vector<std::string> pass(const std::optional<std::string>& file) {
    std::vector<std::string> rows;
    if (!file) return rows;
    for (std::size_t at = 0; rows.size() < 10 && at + kRecord <= file->size(); at += kRecord) {
      rows.push_back(row_of(vx::decode_score_record(reinterpret_cast<const unsigned char*>(file->data() + at))));
    }
    return rows;
  }

  static std::string row_of(const vx::ScoreRecord& record) { return std::string(vx::make_score_row(record).view()); }
};

// The lines of a screen file, each without its CR LF; `tail` is what follows
// the last CR LF. Every line feed must come after a CR and every CR before a
// line feed: nothing else in the file holds either.
std::vector<std::string> lines_of(const std::string& file, std::string* tail) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    std::size_t lf = file.find('\n', at);
    if (lf == std::string::npos) break;
    FUZZ_CHECK(lf > at && file[lf - 1] == '\r');
    lines.push_back(file.substr(at, lf - 1 - at));
    at = lf + 1;
  }
  *tail = file.substr(at);
  for (const std::string& line : lines) FUZZ_CHECK(line.find('\r') == std::string::npos);
  FUZZ_CHECK(tail->find('\r') == std::string::npos);
  return lines;
}

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool starts_with(std::string_view s, std::string_view start) { return s.substr(0, start.size()) == start; }

// Walks the lines of one file in order.
class Walker {
 public:
  explicit Walker(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  const std::string& next() {
    FUZZ_CHECK(at_ < lines_.size());
    return lines_[at_++];
  }
  bool done() const { return at_ == lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t at_ = 0;
};

struct Expected {
  const vx::Configuration& config;
  std::string alltime;
  std::string last_month;
  std::vector<std::string> top_ten;
  std::vector<std::string> single_game;
  std::vector<std::string> rip_top_ten;
  std::vector<std::string> rip_single_game;
};

std::string colour_escape(const vx::ColourTable& colours, int pair) {
  char text[40];
  std::snprintf(text, sizeof text, "\x1B[0;%d;%d;%dm", colours.entries[static_cast<std::size_t>(2 * pair - 1)],
                colours.entries[static_cast<std::size_t>(2 * pair)], colours.entries[0]);
  return text;
}

void check_optional_line(Walker& w, const char* setting) {
  if (!vx::is_none(setting)) FUZZ_CHECK(w.next() == setting);
}

// Text: box lines are 78 bytes of frame, spaces and text; a row line is the
// row and one space.
void check_text_box(Walker& w, int lines) {
  for (int i = 0; i < lines; ++i) {
    const std::string& line = w.next();
    FUZZ_CHECK(line.size() == 78 && line[0] == ' ');
    for (char c : line) FUZZ_CHECK(c != '\x1B');
  }
}

void check_text_file(const std::string& file, const Expected& e) {
  std::string tail;
  Walker w(lines_of(file, &tail));
  auto screen = [&](const std::vector<std::string>& rows, bool high_score) {
    check_optional_line(w, e.config.screen_header);
    check_text_box(w, 5);
    if (high_score) {
      FUZZ_CHECK(w.next() == e.alltime + " ");
      check_text_box(w, 5);
      FUZZ_CHECK(w.next() == e.last_month + " ");
    }
    for (const std::string& row : rows) FUZZ_CHECK(w.next() == row + " ");
    check_text_box(w, 3);
  };
  screen({}, true);
  check_optional_line(w, e.config.screen_footer);
  screen(e.top_ten, false);
  check_optional_line(w, e.config.screen_footer);
  screen(e.single_game, false);
  FUZZ_CHECK(w.done());
  // The last footer has no line end.
  FUZZ_CHECK(tail == (vx::is_none(e.config.screen_footer) ? "" : e.config.screen_footer));
}

// ANSI: every box and row line ends with the reset sequence and CR LF.
void check_ansi_box(Walker& w, int lines) {
  for (int i = 0; i < lines; ++i) {
    const std::string& line = w.next();
    FUZZ_CHECK(line[0] == '\x1B' && ends_with(line, kReset));
  }
}

void check_ansi_file(const std::string& file, const Expected& e) {
  std::string tail;
  Walker w(lines_of(file, &tail));
  FUZZ_CHECK(tail.empty());
  std::string score_escape = colour_escape(e.config.colours, 7);
  auto row_line = [&](const std::string& row) { return score_escape + row + std::string(kReset); };
  auto screen = [&](const std::vector<std::string>& rows, bool high_score) {
    check_optional_line(w, e.config.screen_header);
    check_ansi_box(w, 5);
    if (high_score) {
      FUZZ_CHECK(w.next() == row_line(e.alltime));
      check_ansi_box(w, 5);
      FUZZ_CHECK(w.next() == row_line(e.last_month));
    }
    for (const std::string& row : rows) FUZZ_CHECK(w.next() == row_line(row));
    check_ansi_box(w, 3);
    check_optional_line(w, e.config.screen_footer);
  };
  screen({}, true);
  screen(e.top_ten, false);
  screen(e.single_game, false);
  FUZZ_CHECK(w.done());
}

bool is_variable_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Where a RIPscrip text variable "$WORD$" starts in `text`, or npos.
std::size_t find_text_variable(std::string_view text) {
  for (std::size_t at = 0; (at = text.find('$', at)) != std::string_view::npos; ++at) {
    std::size_t end = at + 1;
    while (end < text.size() && is_variable_character(text[end])) ++end;
    if (end > at + 1 && end < text.size() && text[end] == '$') return at;
  }
  return std::string_view::npos;
}

// What a RIP label shows of a row, in passes: every "<>" split by a space,
// then the backslash before a bar and the '$' opening each "$WORD$" as '?'.
std::string rip_text_of(const std::string& row) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i) {
    text.push_back(row[i]);
    if (row[i] == '<' && i + 1 < row.size() && row[i + 1] == '>') text.push_back(' ');
  }
  std::string shown = text;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\\' && text[i + 1] == '|') shown[i] = '?';
  }
  for (std::size_t from = 0, at;
       (at = find_text_variable(std::string_view(text).substr(from))) != std::string_view::npos; from += at + 1) {
    shown[from + at] = '?';
  }
  return shown;
}

// The label of a RIP row button: the row and two spaces as the terminal
// must show them, with every '\', '|' and '!' quoted by a backslash. No
// "<>" that would end the label, no backslash right before a bar and no
// text variable survive, whatever the name.
void check_rip_label(std::string_view line, std::string_view prefix, const std::string& row) {
  FUZZ_CHECK(starts_with(line, prefix));
  line.remove_prefix(prefix.size());
  FUZZ_CHECK(starts_with(line, "<>") && ends_with(line, "  <>"));
  std::string_view label = line.substr(2, line.size() - 4);
  FUZZ_CHECK(label.find("<>") == std::string_view::npos);
  std::string plain;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c == '\\') {
      FUZZ_CHECK(i + 1 < label.size());
      char quoted = label[++i];
      FUZZ_CHECK(quoted == '\\' || quoted == '|' || quoted == '!');
      plain.push_back(quoted);
    } else {
      FUZZ_CHECK(c != '|' && c != '!');
      plain.push_back(c);
    }
  }
  FUZZ_CHECK(plain.find("\\|") == std::string::npos);
  FUZZ_CHECK(find_text_variable(plain) == std::string_view::npos);
  FUZZ_CHECK(plain == rip_text_of(row));
}

std::string hex2(unsigned v) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", v);
  return text;
}

void check_rip_file(const std::string& file, const Expected& e, unsigned score_colour, unsigned background) {
  std::string tail;
  Walker w(lines_of(file, &tail));
  FUZZ_CHECK(tail.empty());
  // Every line the writer produces begins with "!".
  auto writer_lines = [&](int count) {
    for (int i = 0; i < count; ++i) FUZZ_CHECK(starts_with(w.next(), "!"));
  };
  std::string style = "!|1B000002007403" + hex2(score_colour) + "000F08" + hex2(background) + "00000F07000000";
  static const char* const kRowPrefixes[10] = {"",
                                               "!|1U0K2WH83C0000",
                                               "!|1U0K3CH83S0000",
                                               "!|1U0K3SH8480000",
                                               "!|1U0K48H84O0000",
                                               "!|1U0K4OH8540000",
                                               "!|1U0K54H85K0000",
                                               "!|1U0K5KH8600000",
                                               "!|1U0K60H86G0000",
                                               "!|1U0K6GH86W0000"};

  check_optional_line(w, e.config.screen_header);
  FUZZ_CHECK(w.next() == "!|1K|w0010271610|W00|=00000001|S01" + hex2(background) + "|B0A08HI6W|Y00000100");
  writer_lines(1);
  check_rip_label(w.next(), style + "|1U0K2GH82W0000", e.alltime + "  ");
  check_rip_label(w.next(), style + "|1U0K54H85K0000", e.last_month + "  ");
  writer_lines(6);
  check_optional_line(w, e.config.screen_footer);
  for (const auto* rows : {&e.rip_top_ten, &e.rip_single_game}) {
    check_optional_line(w, e.config.screen_header);
    FUZZ_CHECK(w.next() == "!|1K|w0012271610|W00|=00000001|S01" + hex2(background) + "|B0A08HI88|Y00000100");
    writer_lines(3);
    FUZZ_CHECK(rows->size() <= 10);
    for (std::size_t i = 0; i < rows->size(); ++i) {
      std::string prefix = i == 0 ? style + "|1U0K2GH82W0000" : kRowPrefixes[i];
      check_rip_label(w.next(), prefix, (*rows)[i] + "  ");
    }
    writer_lines(1);
    check_optional_line(w, e.config.screen_footer);
  }
  FUZZ_CHECK(w.done());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = split(std::string_view(reinterpret_cast<const char*>(data), size));

  vx::Configuration config;
  vx::SpanSource source(reinterpret_cast<const unsigned char*>(parts[0]->data()), parts[0]->size());
  vx::TextReader reader(source);
  // The driver stops on a file with fewer settings before any screen file.
  if (vx::read_configuration(reader, config).settings < vx::kSignificantLines) return 0;

  vx::MemoryFiles files;
  for (int i = 0; i < 4; ++i) {
    if (parts[static_cast<std::size_t>(i + 1)]) files.files[kScoreFiles[i]] = *parts[static_cast<std::size_t>(i + 1)];
  }
  const auto& scr_after = parts[5];
  const auto& gamehigh_after = parts[6];
  files.on_rewind = [&](const std::string& name) {
    if (name == "VEXO.SCR" && scr_after) files.files[name] = *scr_after;
    if (name == "GAMEHIGH.DAT" && gamehigh_after) files.files[name] = *gamehigh_after;
  };

  vx::StringTarget ansi_file, text_file, rip_file, standard_output;
  // As the program builds them: every screen file's whole content in its
  // stream's buffer, nothing written before the end.
  vx::TextOutputStream ansi, text, rip;
  vx::ScreenOutputs screens;
  if (!vx::is_none(config.ansi_path)) screens.ansi = &ansi;
  if (!vx::is_none(config.text_path)) screens.text = &text;
  if (!vx::is_none(config.rip_path)) screens.rip = &rip;
  vx::ScoreReader scores(files, standard_output);
  vx::create_bulletins(config, screens, scores);
  FUZZ_CHECK(ansi.error() == 0 && text.error() == 0 && rip.error() == 0);
  ansi.attach(&ansi_file);
  text.attach(&text_file);
  rip.attach(&rip_file);
  FUZZ_CHECK(ansi.flush() == 0 && text.flush() == 0 && rip.flush() == 0);

  // The reads in their order: the two single records, the first pass over
  // VEXO.SCR, its RIP pass, then the same for GAMEHIGH.DAT.
  RowModel model;
  Expected e{config, model.single(parts[2]), model.single(parts[1]), {}, {}, {}, {}};
  e.top_ten = model.pass(parts[3]);
  if (screens.rip.enabled()) e.rip_top_ten = model.pass(parts[3] && scr_after ? scr_after : parts[3]);
  e.single_game = model.pass(parts[4]);
  if (screens.rip.enabled()) e.rip_single_game = model.pass(parts[4] && gamehigh_after ? gamehigh_after : parts[4]);

  std::string errors;
  for (int i = 0; i < 4; ++i) {
    if (!parts[static_cast<std::size_t>(i + 1)])
      errors += std::string("\nError Opening Score Data File ") + kScoreFiles[i] + "\n";
  }
  FUZZ_CHECK(standard_output.data == errors);

  if (screens.text.enabled()) check_text_file(text_file.data, e);
  FUZZ_CHECK(screens.text.enabled() || text_file.data.empty());
  if (screens.ansi.enabled()) check_ansi_file(ansi_file.data, e);
  FUZZ_CHECK(screens.ansi.enabled() || ansi_file.data.empty());
  if (screens.rip.enabled()) {
    // The conversion itself is pinned by the unit tests; here it only
    // supplies the colours the row prefixes must carry.
    vx::RipColourTable palette = vx::convert_rip_colours(config.colours);
    unsigned score_colour = palette.colour(vx::ColourRole::score_text), background = palette.background();
    check_rip_file(rip_file.data, e, score_colour, background);
  }
  FUZZ_CHECK(screens.rip.enabled() || rip_file.data.empty());
  return 0;
}
