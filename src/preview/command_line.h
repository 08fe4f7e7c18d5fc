// The vxpreview command line taken apart:
//
//   vxpreview FILE [-o OUT.png|OUT.html|OUT.svg] [--format text|ansi|rip]
//   vxpreview --all VXBULLET.CFG [--split] [-d DIR | --web DIR]
//   vxpreview --help | --version
#pragma once

#include <optional>
#include <string>

#include "platform/status.h"
#include "preview/screen_format.h"

namespace vxpreview {

struct PreviewOptions {
  enum class Action { help, version, one_file, all_pictures, web_page };
  Action action = Action::one_file;
  // One file: the screen file, what to write (FILE.png unless -o names
  // it), and its format when --format names one.
  std::string file;
  std::string out;
  std::optional<ScreenFormat> format;
  // --all: the configuration, and -d's or --web's directory; with --split
  // the files of `vxbullet --split`, three per screen path.
  std::string config;
  std::string dir;
  bool split = false;
};

// Reads the arguments into `options`; --help and --version count only as
// the first one. A failure is the message of a bad command line.
vx::Status parse_command_line(int argc, const char* const* argv, PreviewOptions& options);

}  // namespace vxpreview
