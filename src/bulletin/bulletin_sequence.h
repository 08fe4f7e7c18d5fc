// The order of screens and elements in every screen file, and of the work
// with the score files.
#pragma once

#include "config/configuration.h"
#include "config/screen_kinds.h"
#include "platform/output_stream.h"
#include "scores/score_files.h"

namespace vx {

// The three screens of every screen file, in the bulletins' order.
inline constexpr int kScreens = 3;

// Where the screens of one screen format go, in the bulletins' order (high
// scores, top ten, single game): one stream for all three, or a stream
// each when every screen has a file of its own. All null: the format is
// off.
struct ScreenStreams {
  TextOutputStream* screens[kScreens] = {};

  ScreenStreams() = default;
  // One file that holds all three screens; implicit, since that is the
  // usual case.
  ScreenStreams(TextOutputStream* whole) : screens{whole, whole, whole} {}
  ScreenStreams(TextOutputStream* high_scores, TextOutputStream* top_ten, TextOutputStream* single_game)
      : screens{high_scores, top_ten, single_game} {}

  bool enabled() const { return screens[0] != nullptr; }
  TextOutputStream& operator[](int screen) const { return *screens[screen]; }
};

// The streams of the enabled screen files; all null for one that is off.
struct ScreenOutputs {
  ScreenStreams ansi;
  ScreenStreams text;
  ScreenStreams rip;

  ScreenStreams& of(ScreenFormat format) {
    return format == ScreenFormat::ansi ? ansi : format == ScreenFormat::text ? text : rip;
  }
};

// Puts the three screens (high scores, top ten, single game) into the
// streams of every enabled screen file, reading the score files through
// `scores` in their fixed order. Each screen, with the header before it and
// the footer after it, goes to its own stream, so the three streams of a
// split file joined are the bytes of the whole one. The streams are not
// flushed: a screen file's whole content fits its stream's buffer, so the
// driver writes each file only once every bulletin is complete.
void create_bulletins(const Configuration& config, const ScreenOutputs& screens, ScoreReader& scores);

}  // namespace vx
