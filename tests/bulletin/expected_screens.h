// Expected screen lines, written out from the format's tables: frame
// characters, space counts, titles and the credit text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "bulletin/screen_layout.h"

namespace vx::test {

inline std::string sp(std::size_t n) { return std::string(n, ' '); }
inline std::string rule(std::size_t n = 75) { return std::string(n, '\xC4'); }

inline const std::string kCredit = "Vexo Solitaire Card Game v1.10 - Copyright (c) Brambleworks Software";
inline const std::string kAlltimeTitle = "Alltime High Score for Vexo Card Game v1.10";
inline const std::string kLastMonthTitle = "Last Month's High Score for Vexo Card Game v1.10";
inline const std::string kTopTenTitle = "Top Ten Scores for Vexo Card Game v1.10";
inline const std::string kSingleGameTitle = "Top Ten Scores for A Single Vexo Card Game v1.10";

// Each heading box's title with the spaces before and after it, in the
// order of HeadingKind.
struct HeadingTitle {
  HeadingKind kind;
  std::size_t before;
  const std::string& title;
  std::size_t after;
};
inline const HeadingTitle kHeadingTitles[] = {
    {HeadingKind::alltime, 16, kAlltimeTitle, 16},
    {HeadingKind::last_month, 14, kLastMonthTitle, 13},
    {HeadingKind::top_ten, 19, kTopTenTitle, 17},
    {HeadingKind::single_game, 14, kSingleGameTitle, 13},
};

inline const std::string kColumns1 = "Games" + sp(2) + "Games" + sp(5) + "Total";
inline const std::string kColumns2 =
    "User Name" + sp(19) + "Played" + sp(3) + "Won" + sp(5) + "Points" + sp(7) + "Date";

// Text screen lines, LF line ends.
inline const std::string kTextTop = " \xDA" + rule() + "\xBF\n";
inline const std::string kTextBottom = " \xC0" + rule() + "\xD9\n";
inline std::string text_line(std::size_t before, const std::string& text, std::size_t after) {
  return " \xB3" + sp(before) + text + sp(after) + "\xB3\n";
}
inline const std::string kTextColumns = text_line(39, kColumns1, 14) + text_line(10, kColumns2, 3);
inline std::string text_heading_box(std::size_t before, const std::string& title, std::size_t after) {
  return kTextTop + text_line(before, title, after) + kTextColumns + kTextBottom;
}
inline std::string text_title_line(HeadingKind kind) {
  const HeadingTitle& t = kHeadingTitles[static_cast<std::size_t>(kind)];
  return text_line(t.before, t.title, t.after);
}
inline std::string text_heading_box(HeadingKind kind) {
  return kTextTop + text_title_line(kind) + kTextColumns + kTextBottom;
}
inline const std::string kTextCreditBox = kTextTop + text_line(4, kCredit, 3) + kTextBottom;

// A score row made from the row format "%s%s%s  %10lu  %5d  %10lu
// %02d-%02d-%04d" with the name centred in 35 columns.
inline std::string expected_row(const std::string& name, unsigned long played, int won, unsigned long points, int date1,
                                int date2, int year) {
  std::size_t free_count = name.size() < 35 ? 35 - name.size() : 0;
  std::string left(free_count / 2, ' ');
  std::string right(free_count - free_count / 2, ' ');
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s%s%s  %10lu  %5d  %10lu  %02d-%02d-%04d", left.c_str(), name.c_str(),
                right.c_str(), played, won, points, date1, date2, year);
  return buffer;
}

}  // namespace vx::test
