// The kinds of screen file a configuration names, one row each: what the
// run, --check and vxpreview know of them. A new kind is a row here, its
// setting in the configuration and its writer.
#pragma once

#include <array>

#include "config/configuration.h"

namespace vx {

// What a screen file's bytes are.
enum class ScreenFormat { text, ansi, rip };

struct ScreenKind {
  ScreenFormat format;
  // In messages: "the ANSI screen file 'vexo.ans' ...".
  const char* name;
  // Its setting's number among the significant lines.
  int setting;
  // The endings BBS packages look for, lower case, matched in any case; an
  // empty one ends the list.
  std::array<const char*, 2> endings;
  char (Configuration::*path)[kMaxSettingLength + 1];

  const char* path_in(const Configuration& config) const { return config.*path; }
};

// In the order of their settings, which is the order a run opens and
// writes the screen files.
inline constexpr ScreenKind kScreenKinds[] = {
    {ScreenFormat::ansi, "ANSI screen file", 1, {".ans", ""}, &Configuration::ansi_path},
    {ScreenFormat::text, "text screen file", 2, {".asc", ".msg"}, &Configuration::text_path},
    {ScreenFormat::rip, "RIP screen file", 3, {".rip", ""}, &Configuration::rip_path},
};

}  // namespace vx
