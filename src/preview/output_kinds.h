// What vxpreview writes, one row per kind of output: the endings that ask
// for it, the screen files it takes and its writer. A new kind is a row
// here and its writer.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"
#include "preview/ansi_screen.h"
#include "preview/rip_renderer.h"
#include "preview/screen_format.h"

namespace vxpreview {

// A screen file read and drawn, for a writer.
struct DrawnScreen {
  std::string path;  // as named, for titles
  ScreenFormat format = ScreenFormat::text;
  // A text or ANSI file: the screens a caller sees, one or more.
  std::vector<AnsiScreen> text;
  RipRendering rip;  // a RIPscrip file: a picture and a drawing per scene
};

struct OutputKind {
  const char* name;  // in messages
  // Lower case, matched in any case; the first one names new files. An
  // empty one ends the list.
  std::array<const char*, 2> endings;
  bool takes_text;  // text and ANSI screen files
  bool takes_rip;   // RIPscrip screen files
  // A file for each screen a caller sees (numbered where there are
  // several); false: one file holds them all.
  bool file_per_screen;
  const char* help;
  // Writes `out`, or the numbered files of the screens (screen_picture_name)
  // where there are several: the scenes of a RIPscrip file, the screens of
  // a text or ANSI file.
  vx::Status (*write)(const DrawnScreen& screen, const std::string& out);

  bool takes(ScreenFormat format) const { return format == ScreenFormat::rip ? takes_rip : takes_text; }
};

// Every kind, the PNG picture first: a name that ends in no other kind's
// ending asks for a picture.
std::span<const OutputKind> output_kinds();

// The kind of output that OUT's ending asks for.
const OutputKind& output_kind(const std::string& out);

// The length of the ending of `kind` that OUT has, 0 when none.
std::size_t ending_length(const OutputKind& kind, const std::string& out);

// Why `kind` cannot be written from a screen file of `format`, and what
// can: "HTML is written for text and ANSI screen files; write a RIPscrip
// file as .png or .svg".
std::string kind_refusal(const OutputKind& kind, ScreenFormat format);

}  // namespace vxpreview
