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

// Writes the three screens (high scores, top ten, single game) to every
// enabled screen file, each element the moment its turn comes, reading the
// score files through `scores` in their fixed order. Stops at the first
// stream that fails and returns it; returns null when nothing failed. The
// streams are not flushed at the end: the driver does that.
const TextOutputStream* create_bulletins(const Configuration& config, const ScreenOutputs& screens,
                                         ScoreReader& scores);

}  // namespace vx
