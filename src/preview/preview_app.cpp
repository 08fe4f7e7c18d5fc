/*
 * A command line is parsed into options, the options select one action, and the outcome becomes
 * the process's exit status. Each step hands its failure back as a status, and run_preview()
 * reports it in one place. One Messages object is shared with the drawing code, so failures
 * recorded there during a run count towards the exit status too. The help text is assembled from
 * the table of output kinds, so a new row shows up in it without an edit here.
 */
#include "preview/preview_app.h"

#include <ostream>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "preview/all_screens.h"
#include "preview/command_line.h"
#include "preview/messages.h"
#include "preview/output_kinds.h"
#include "preview/screen_preview.h"
#include "version.h"

namespace vxpreview {

namespace {

// The help text, around the lines of the output kinds.
constexpr std::string_view kHelpHead =
    "Usage: vxpreview FILE [-o OUT] [--format text|ansi|rip]\n"
    "  or:  vxpreview --all VXBULLET.CFG [--split] [-d DIR | --web DIR]\n"
    "  or:  vxpreview --help | --version\n"
    "Draw vxbullet's screen files as a caller sees them: as PNG pictures, text and\n"
    "ANSI screens as HTML pages, RIPscrip screens as SVG drawings.\n"
    "\n"
    "FILE is a text, ANSI or RIPscrip screen file; its format is taken from its\n"
    "content unless --format names it. OUT's ending chooses what is written:\n";
constexpr std::string_view kHelpTail =
    "A RIPscrip file of several scenes gives OUT-1.png, OUT-2.png, ... (or .svg);\n"
    "so does a text or ANSI file whose header and footer are a BBS package's\n"
    "clear-screen and pause codes, one picture for each screen a caller sees.\n"
    "\n"
    "      --all CFG  every screen file that the configuration CFG names, as\n"
    "                 FILE.png in DIR (made when missing; default: here)\n"
    "      -d DIR     with --all, the directory of the pictures\n"
    "      --web DIR  with --all, the web page DIR/index.html of all the bulletins\n"
    "                 and the scores as DIR/scores.json, read from the score files\n"
    "                 in the current directory; both are replaced whole or not at all\n"
    "      --split    with --all, the files of vxbullet --split: three for each\n"
    "                 screen file, one per screen (vxbullet1.ans, vxbullet2.ans, ...)\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "Only as the first argument are --help and --version taken as options.\n"
    "\n"
    "Exit status:\n"
    " 0  every picture, page or drawing was written whole\n"
    " 1  a bad command line, a file that could not be read or is no screen file,\n"
    "    or an output that could not be written\n"
    "\n"
    "See also: vxpreview(1), vxbullet(1), vxscores(1).\n";

// Adjacent literals are joined by the compiler, so VXBULLET_VERSION must expand to a string
// literal.
constexpr std::string_view kVersion = "vxpreview " VXBULLET_VERSION
                                      "\n"
                                      "Copyright (c) the vxbullet authors.\n"
                                      "Licence: MIT. This is free software: you are free to change and\n"
                                      "redistribute it. There is NO WARRANTY, to the extent permitted by law.\n";

std::string help_text() {
  std::string help(kHelpHead);
  for (const OutputKind& kind : output_kinds()) {
    std::string ending = kind.endings[0];
    // Pads the ending to eight columns so that the descriptions line up: ".png" gets four spaces,
    // ".html" three. An ending of eight characters or more still gets one space; without that test
    // the unsigned subtraction would wrap round to a huge count.
    help += "  " + ending + std::string(ending.size() < 8 ? 8 - ending.size() : 1, ' ') + kind.help + "\n";
  }
  return help + std::string(kHelpTail);
}

// Writes `text` to `out`, all of it or a failure.
vx::Status print(std::ostream& out, std::string_view text) {
  out << text;
  // Flushed before the stream is tested, since a full disk or closed pipe may only show when
  // buffered text is really written; otherwise a lost help text could still end with status 0.
  out.flush();
  if (!out) return vx::Status::failure("cannot write standard output");
  return {};
}

vx::Status run(const PreviewOptions& options, std::ostream& out, Messages& messages) {
  ScreenPreview preview(messages);
  // Each action returns from its own case except one_file, which leaves the switch for the call
  // below it. With no default case, a compiler can warn when a new action is not handled.
  switch (options.action) {
    case PreviewOptions::Action::help: return print(out, help_text());
    case PreviewOptions::Action::version: return print(out, kVersion);
    case PreviewOptions::Action::all_pictures:
      return draw_all_screens(preview, messages, options.config, options.split, options.dir);
    case PreviewOptions::Action::web_page: return publish_web(preview, options.config, options.split, options.dir);
    case PreviewOptions::Action::one_file: break;
  }
  return preview.write(options.file, options.out, options.format);
}

}  // namespace

int run_preview(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  Messages messages(err);
  PreviewOptions options;
  vx::Status done = parse_command_line(argc, argv, options);
  // Runs only when parsing succeeded, so `done` holds either the parser's failure or the run's,
  // and at most one is reported here.
  if (done) done = run(options, out, messages);
  if (!done) messages.failed(done);
  // Taken from `messages` rather than from `done`: a run may return success after a failure was
  // recorded along the way, and the status must still be 1.
  return messages.exit_status();
}

}  // namespace vxpreview
