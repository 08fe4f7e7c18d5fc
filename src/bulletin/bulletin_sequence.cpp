#include "bulletin/bulletin_sequence.h"

#include <optional>
#include <string_view>

#include "bulletin/ansi_writer.h"
#include "bulletin/rip_writer.h"
#include "bulletin/text_writer.h"
#include "scores/score_row.h"

namespace vx {
namespace {

constexpr int kHighScoreScreen = 0;
constexpr int kTopTenScreen = 1;
constexpr int kSingleGameScreen = 2;

class BulletinSequence {
 public:
  BulletinSequence(const Configuration& config, const ScreenOutputs& screens, ScoreReader& scores)
      : config_(config), screens_(screens), scores_(scores) {
    for (int screen = 0; screen < kScreens; ++screen) {
      if (screens.text.enabled()) text_[screen].emplace(screens.text[screen]);
      if (screens.ansi.enabled()) ansi_[screen].emplace(screens.ansi[screen], config.colours);
    }
  }

  void run();

 private:
  // Calls `f` with the text writer of `screen` and its stream, then the
  // ANSI writer and its stream, for those that are enabled.
  template <typename F>
  void text_then_ansi(int screen, F&& f) {
    if (text_[screen]) f(*text_[screen], screens_.text[screen]);
    if (ansi_[screen]) f(*ansi_[screen], screens_.ansi[screen]);
  }

  void write_header(TextOutputStream& out) { write_line(out, config_.screen_header, true); }
  void write_footer(TextOutputStream& out, bool line_end = true) { write_line(out, config_.screen_footer, line_end); }
  void write_line(TextOutputStream& out, const char* setting, bool line_end) {
    if (is_none(setting)) return;
    out.put(setting);
    if (line_end) out.put_char('\n');
  }

  // One pass over a list file: a row per record, at most ten.
  template <typename F>
  void each_list_row(ScoreList list, F&& f) {
    for (int index = 0; index < ScoreReader::kMaxListRows && scores_.read_next_score(list); ++index) {
      f(index, make_score_row(scores_.current_score()));
    }
  }

  // A list screen of the text and ANSI files from the first pass over
  // `file`; the list is left open for the RIP pass. The text file's last
  // footer, after the single game screen, has no line end.
  ScoreList write_list_screen(int screen, HeadingKind kind, const char* file);
  void write_rip_list_screen(int screen, ListScreen kind, ScoreList list);

  const Configuration& config_;
  const ScreenOutputs& screens_;
  ScoreReader& scores_;
  // One writer per screen, on that screen's stream.
  std::optional<TextScreenWriter> text_[kScreens];
  std::optional<AnsiScreenWriter> ansi_[kScreens];
  RipColourTable rip_colours_;
};

void BulletinSequence::write_rip_list_screen(int screen, ListScreen kind, ScoreList list) {
  TextOutputStream& rip = screens_.rip[screen];
  RipScreenWriter writer(rip, rip_colours_);
  write_header(rip);
  writer.write_list_screen_head(kind);
  // The RIP pass reads the list again from its start.
  scores_.rewind_score_list(list);
  each_list_row(list, [&](int index, const ScoreRow& row) { writer.write_list_row(index, row); });
  writer.write_list_screen_tail();
  write_footer(rip);
}

ScoreList BulletinSequence::write_list_screen(int screen, HeadingKind kind, const char* file) {
  text_then_ansi(screen, [&](auto& writer, TextOutputStream& out) {
    write_header(out);
    writer.write_heading_box(kind);
  });
  ScoreList list = scores_.open_score_list(file);
  // Each record's row goes to both files before the next record is read.
  each_list_row(list, [&](int, const ScoreRow& row) {
    text_then_ansi(screen, [&](auto& writer, TextOutputStream&) { writer.write_score_row(row); });
  });
  text_then_ansi(screen, [&](auto& writer, TextOutputStream& out) {
    writer.write_credit_box();
    write_footer(out, !(screen == kSingleGameScreen && &out == screens_.text.screens[screen]));
  });
  return list;
}

void BulletinSequence::run() {
  const ScoreRecord last_month = scores_.read_single_score(kLastMonthFile);
  const ScoreRecord alltime = scores_.read_single_score(kAllTimeFile);

  // The high score screen.
  text_then_ansi(kHighScoreScreen, [&](auto& writer, TextOutputStream& out) {
    write_header(out);
    writer.write_heading_box(HeadingKind::alltime);
    writer.write_score_row(make_score_row(alltime));
  });
  text_then_ansi(kHighScoreScreen, [&](auto& writer, TextOutputStream& out) {
    writer.write_heading_box(HeadingKind::last_month);
    writer.write_score_row(make_score_row(last_month));
    writer.write_credit_box();
    write_footer(out);
  });

  ScoreList top_ten = write_list_screen(kTopTenScreen, HeadingKind::top_ten, kTopTenFile);

  // The RIP file's high score and top ten screens, while VEXO.SCR is open.
  if (screens_.rip.enabled()) {
    rip_colours_ = convert_rip_colours(config_.colours);
    TextOutputStream& rip = screens_.rip[kHighScoreScreen];
    write_header(rip);
    RipScreenWriter(rip, rip_colours_).write_high_score_screen(make_score_row(alltime), make_score_row(last_month));
    write_footer(rip);
    write_rip_list_screen(kTopTenScreen, ListScreen::top_ten, top_ten);
  }
  scores_.close_score_list(top_ten);

  ScoreList single_game = write_list_screen(kSingleGameScreen, HeadingKind::single_game, kSingleGameFile);
  if (screens_.rip.enabled()) write_rip_list_screen(kSingleGameScreen, ListScreen::single_game, single_game);
  scores_.close_score_list(single_game);
}

}  // namespace

void create_bulletins(const Configuration& config, const ScreenOutputs& screens, ScoreReader& scores) {
  BulletinSequence(config, screens, scores).run();
}

}  // namespace vx
