// The fixed texts and space counts shared by the three screen formats.
#pragma once

#include <cstddef>
#include <string_view>

namespace vx {

// The four heading boxes of the three screens.
enum class HeadingKind { alltime, last_month, top_ten, single_game };

// The two list screens.
enum class ListScreen { top_ten, single_game };

// Code page 437 frame characters.
inline constexpr char kTopLeft = '\xDA';
inline constexpr char kRule = '\xC4';
inline constexpr char kTopRight = '\xBF';
inline constexpr char kEdge = '\xB3';
inline constexpr char kBottomLeft = '\xC0';
inline constexpr char kBottomRight = '\xD9';

// Characters between the two frame characters of every box line.
inline constexpr std::size_t kInteriorWidth = 75;

// One text line inside a box: spaces, the text, spaces, 75 in all.
struct BoxText {
  std::size_t spaces_before;
  std::string_view text;
  std::size_t spaces_after;
};

// Fixed counts, not computed by centring: the top ten title stands one
// column right of centre.
inline constexpr BoxText kTitles[4] = {
    {16, "Alltime High Score for Vexo Card Game v1.10", 16},
    {14, "Last Month's High Score for Vexo Card Game v1.10", 13},
    {19, "Top Ten Scores for Vexo Card Game v1.10", 17},
    {14, "Top Ten Scores for A Single Vexo Card Game v1.10", 13},
};

inline constexpr BoxText kColumnHeadings[2] = {
    {39, "Games  Games     Total", 14},
    {10, "User Name                   Played   Won     Points       Date", 3},
};

inline constexpr BoxText kCreditLine = {4, "Vexo Solitaire Card Game v1.10 - Copyright (c) Brambleworks Software", 3};

constexpr const BoxText& title_of(HeadingKind kind) { return kTitles[static_cast<int>(kind)]; }

constexpr bool fills_interior(const BoxText& line) {
  return line.spaces_before + line.text.size() + line.spaces_after == kInteriorWidth;
}
static_assert(fills_interior(kTitles[0]) && fills_interior(kTitles[1]) && fills_interior(kTitles[2]) &&
              fills_interior(kTitles[3]));
static_assert(fills_interior(kColumnHeadings[0]) && fills_interior(kColumnHeadings[1]));
static_assert(fills_interior(kCreditLine));

}  // namespace vx
