// --all: every screen file that a configuration names, as pictures in a
// directory or as one web page with the scores beside it.
#pragma once

#include <string>

#include "platform/status.h"
#include "preview/messages.h"
#include "preview/screen_preview.h"

namespace vxpreview {

// Draws the configuration's screen files, ANSI, text, RIP, as
// DIR/NAME.png (here when `dir` is empty), making DIR when it is missing.
// With `split` they are the three files of each screen path that
// `vxbullet --split` writes, in the bulletins' order. A screen file that
// cannot be drawn is reported in `messages` and the others are still
// drawn; the failure returned is one that stops the run.
vx::Status draw_all_screens(ScreenPreview& preview, Messages& messages, const std::string& config_path, bool split,
                            const std::string& dir);

// The web page of every screen file of the configuration (with `split`,
// of every split file) and the scores as JSON, in `dir`. Every screen file
// is read and drawn before anything is written, so a failure leaves the
// old page as it was.
vx::Status publish_web(ScreenPreview& preview, const std::string& config_path, bool split, const std::string& dir);

}  // namespace vxpreview
