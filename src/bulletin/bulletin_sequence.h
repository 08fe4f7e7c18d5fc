// The order of screens and elements in every screen file, and of the work
// with the score files.
#pragma once

#include "config/configuration.h"
#include "platform/output_stream.h"
#include "scores/score_files.h"

namespace vx {

// The streams of the enabled screen files; null for one that is off.
struct ScreenOutputs {
  TextOutputStream* ansi = nullptr;
  TextOutputStream* text = nullptr;
  TextOutputStream* rip = nullptr;
};

// Puts the three screens (high scores, top ten, single game) into the
// stream of every enabled screen file, reading the score files through
// `scores` in their fixed order. The streams are not flushed: a screen
// file's whole content fits its stream's buffer, so the driver writes each
// file only once every bulletin is complete.
void create_bulletins(const Configuration& config, const ScreenOutputs& screens, ScoreReader& scores);

}  // namespace vx
