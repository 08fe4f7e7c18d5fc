/*
 * Turns the arguments into one PreviewOptions in two passes. The loop only collects values into
 * locals, in whatever order they come; the checks after it decide which of them may stand
 * together, and only then are the options filled. After a failure the options therefore hold their
 * defaults.
 */
#include "preview/command_line.h"

#include <string_view>

#include "preview/output_kinds.h"

namespace vxpreview {

namespace {

std::string usage() {
  std::string outs;
  // The first ending of each output kind makes the list, so a kind added to the table appears in
  // the usage text too.
  for (const OutputKind& kind : output_kinds()) outs += (outs.empty() ? "OUT" : "|OUT") + std::string(kind.endings[0]);
  return "usage: vxpreview FILE [-o " + outs +
         "] [--format text|ansi|rip] | vxpreview --all VXBULLET.CFG [--split] [-d DIR | --web DIR] | vxpreview --help | "
         "--version";
}

std::optional<ScreenFormat> format_named(const std::string& name) {
  if (name == "text") return ScreenFormat::text;
  if (name == "ansi") return ScreenFormat::ansi;
  if (name == "rip") return ScreenFormat::rip;
  return std::nullopt;
}

vx::Status bad(const std::string& what) { return vx::Status::failure(what + "; " + usage()); }

}  // namespace

vx::Status parse_command_line(int argc, const char* const* argv, PreviewOptions& options) {
  options = PreviewOptions();
  if (argc >= 2 && argv[1] != nullptr) {
    std::string_view first = argv[1];
    if (first == "--help" || first == "--version") {
      options.action = first == "--help" ? PreviewOptions::Action::help : PreviewOptions::Action::version;
      return {};
    }
  }
  std::string file, out, all, dir, web;
  std::optional<ScreenFormat> format;
  bool split = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument whatever it looks like, and moves `i` so that the loop does not read
    // it again; false when there is none.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "-o") {
      if (!value(out)) return bad("-o needs a file name");
    } else if (arg == "-d") {
      if (!value(dir)) return bad("-d needs a directory");
    } else if (arg == "--web") {
      // An empty name is refused here because further down an empty `web` means that --web was not
      // given.
      if (!value(web) || web.empty()) return bad("--web needs a directory");
    } else if (arg == "--all") {
      if (!value(all)) return bad("--all needs a configuration file");
    } else if (arg == "--split") {
      split = true;
    } else if (arg == "--format") {
      std::string name;
      // With no argument left, `name` is still empty and the message quotes it as "".
      if (!value(name) || !(format = format_named(name)))
        return vx::Status::failure("unknown format \"" + name + "\": use text, ansi or rip");
    } else if (!arg.empty() && arg[0] == '-') {
      // A screen file whose name starts with a dash has to be given with a path before it, such as
      // ./-x.
      return bad("unknown option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      return bad("more than one screen file given");
    }
  }
  if (!all.empty()) {
    if (!file.empty() || !out.empty() || format) return bad("--all takes only --split and -d DIR or --web DIR");
    if (!web.empty() && !dir.empty()) return vx::Status::failure("--all takes -d DIR or --web DIR, not both");
    options.config = all;
    options.action = web.empty() ? PreviewOptions::Action::all_pictures : PreviewOptions::Action::web_page;
    options.dir = web.empty() ? dir : web;
    options.split = split;
    return {};
  }
  if (!dir.empty() || !web.empty() || split) return bad("-d, --web and --split go with --all");
  if (file.empty()) return vx::Status::failure(usage());
  options.file = file;
  // The ending is added, not exchanged: A.ANS gives A.ANS.png.
  options.out = out.empty() ? file + ".png" : out;
  options.format = format;
  return {};
}

}  // namespace vxpreview
