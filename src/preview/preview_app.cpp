#include "preview/preview_app.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "config/config_reader.h"
#include "preview/ansi_render.h"
#include "preview/console_font.h"
#include "preview/ansi_screen.h"
#include "preview/html_writer.h"
#include "preview/input_file.h"
#include "preview/markup_text.h"
#include "preview/output_file.h"
#include "preview/png_io.h"
#include "preview/rip_renderer.h"
#include "preview/svg_writer.h"
#include "preview/web_page.h"
#include "version.h"
#include "vxscores/score_json.h"

namespace vxpreview {

namespace {

constexpr const char* kUsage =
    "usage: vxpreview FILE [-o OUT.png|OUT.html|OUT.svg] [--format text|ansi|rip] | "
    "vxpreview --all VXBULLET.CFG [-d DIR | --web DIR] | vxpreview --help | --version";

constexpr std::string_view kHelp =
    "Usage: vxpreview FILE [-o OUT] [--format text|ansi|rip]\n"
    "  or:  vxpreview --all VXBULLET.CFG [-d DIR | --web DIR]\n"
    "  or:  vxpreview --help | --version\n"
    "Draw vxbullet's screen files as a caller sees them: as PNG pictures, text and\n"
    "ANSI screens as HTML pages, RIPscrip screens as SVG drawings.\n"
    "\n"
    "FILE is a text, ANSI or RIPscrip screen file; its format is taken from its\n"
    "content unless --format names it. OUT's ending chooses what is written:\n"
    "  .png    a picture (the default, FILE.png)\n"
    "  .html   a web page of the screen's text in its colours (text and ANSI)\n"
    "  .svg    a drawing of the screen (RIPscrip)\n"
    "A RIPscrip file of several scenes gives OUT-1.png, OUT-2.png, ... (or .svg).\n"
    "\n"
    "      --all CFG  every screen file that the configuration CFG names, as\n"
    "                 FILE.png in DIR (made when missing; default: here)\n"
    "      -d DIR     with --all, the directory of the pictures\n"
    "      --web DIR  with --all, the web page DIR/index.html of all the bulletins\n"
    "                 and the scores as DIR/scores.json, read from the score files\n"
    "                 in the current directory; both are replaced whole or not at all\n"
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

constexpr std::string_view kVersion =
    "vxpreview " VXBULLET_VERSION "\n"
    "Copyright (c) the vxbullet authors.\n"
    "Licence: MIT. This is free software: you are free to change and\n"
    "redistribute it. There is NO WARRANTY, to the extent permitted by law.\n";

// Problems of one RIP file listed one by one, then counted.
constexpr std::size_t kMaxProblemLines = 10;

// Names of commands not drawn that one line lists.
constexpr std::size_t kMaxUnknownNames = 20;

// A command name as it may be shown on a terminal.
std::string printable(const std::string& s) {
  std::string out;
  for (char c : s) out += (c >= 32 && c < 127) ? c : '?';
  return out;
}

// Screen files are small; this keeps a wrong path (a disk image, say) from
// filling memory.
constexpr std::size_t kMaxInputBytes = 64 * 1024 * 1024;

// The bytes of a screen or configuration file.
vx::Status read_screen_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
  if (vx::Status read = read_input_file(path, bytes, kMaxInputBytes); !read)
    return vx::Status::failure("cannot read " + path, read.error());
  if (bytes.size() > kMaxInputBytes) return vx::Status::failure(path + ": larger than 64 MiB, not a screen file");
  return {};
}

std::optional<ScreenFormat> parse_format(const std::string& name) {
  if (name == "text") return ScreenFormat::text;
  if (name == "ansi") return ScreenFormat::ansi;
  if (name == "rip") return ScreenFormat::rip;
  return std::nullopt;
}

// What OUT's ending asks for.
enum class Output { png, html, svg };

bool ends_with(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = s[s.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

Output output_of(const std::string& out) {
  if (ends_with(out, ".html") || ends_with(out, ".htm")) return Output::html;
  if (ends_with(out, ".svg")) return Output::svg;
  return Output::png;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Previewer {
 public:
  explicit Previewer(std::ostream& err) : err_(err) {}

  // Draws one screen file; false after its one error line.
  bool render(const std::string& path, const std::string& out, std::optional<ScreenFormat> format) {
    ScreenFormat f;
    auto bytes = screen_bytes(path, format, f);
    if (!bytes) return false;
    Output kind = output_of(out);
    if (f == ScreenFormat::rip) {
      if (kind == Output::html)
        return fail(out + ": HTML is written for text and ANSI screen files; write a RIPscrip file as .svg or .png");
      auto drawn = draw_rip(path, *bytes);
      if (!drawn) return false;
      std::size_t scenes = drawn->screens.size();
      for (std::size_t i = 0; i < scenes; ++i) {
        std::string name = screen_picture_name(out, i, scenes);
        if (kind == Output::svg) {
          SvgOptions options;
          options.title = markup_of_utf8(base_name(path));
          if (scenes > 1) options.title += ", scene " + std::to_string(i + 1) + " of " + std::to_string(scenes);
          if (!write_text(name, svg_of_scene(drawn->drawings[i], *glyphs_, options))) return false;
        } else if (!write(name, to_rgb(drawn->screens[i]))) {
          return false;
        }
      }
      return true;
    }
    if (kind == Output::svg)
      return fail(out + ": SVG is written for RIPscrip screen files; write a text or ANSI file as .html or .png");
    if (kind == Output::html) {
      std::string title = markup_of_utf8(base_name(path));
      std::string body = "<h1>" + title + "</h1>\n" + html_screen(interpret_ansi(*bytes, kMaxTextRows));
      return write_text(out, html_page(title, body));
    }
    RgbImage image;
    if (vx::Status drawn = render_ansi(*bytes, image); !drawn) return fail(path + ": " + drawn.message());
    return write(out, image);
  }

  // The part of the web page that shows one screen file; `scenes` numbers
  // the drawings of the page.
  bool web_section(const std::string& path, ScreenFormat format, std::string& body, int& scenes) {
    ScreenFormat f;
    auto bytes = screen_bytes(path, format, f);
    if (!bytes) return false;
    if (f != ScreenFormat::rip) {
      body += web_text_section(path, interpret_ansi(*bytes, kMaxTextRows));
      return true;
    }
    auto drawn = draw_rip(path, *bytes);
    if (!drawn) return false;
    body += web_rip_section(path, drawn->drawings, *glyphs_, scenes);
    return true;
  }

  bool fail(const std::string& message) {
    err_ << "vxpreview: " << message << '\n';
    return false;
  }

  bool write_text(const std::string& out, std::string_view bytes) {
    vx::Status written = write_file_whole(out, bytes);
    if (!written) return fail(written.message());
    return true;
  }

 private:
  // The screen file's bytes and format, once they are known to be a screen
  // file that can be drawn.
  std::optional<std::vector<std::uint8_t>> screen_bytes(const std::string& path, std::optional<ScreenFormat> format,
                                                        ScreenFormat& f) {
    std::vector<std::uint8_t> bytes;
    if (vx::Status read = read_screen_file(path, bytes); !read) return fail(read.message()), std::nullopt;
    if (bytes.empty()) return fail(path + ": empty file, nothing to draw"), std::nullopt;
    f = format ? *format : detect_format(bytes);
    if (f == ScreenFormat::rip) return bytes;
    if (looks_binary(bytes)) return fail(path + ": binary data, not a text or ANSI screen file"), std::nullopt;
    if (long rows = reachable_rows(bytes); rows > kMaxTextRows) {
      fail(path + ": reaches row " + std::to_string(rows) + ", more than the " + std::to_string(kMaxTextRows) +
           " rows vxpreview draws");
      return std::nullopt;
    }
    return bytes;
  }

  std::optional<RipRendering> draw_rip(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!glyphs_) {
      Glyphs glyphs;
      if (vx::Status loaded = load_console_glyphs("", glyphs); !loaded) return fail(loaded.message()), std::nullopt;
      glyphs_ = glyphs;
    }
    RipRendering drawn = render_rip(bytes, *glyphs_);
    if (!drawn.unknown_commands.empty()) {
      const auto& unknown = drawn.unknown_commands;
      std::string names;
      for (std::size_t i = 0; i < unknown.size() && i < kMaxUnknownNames; ++i)
        names += (names.empty() ? "" : ", ") + printable(unknown[i]);
      if (unknown.size() > kMaxUnknownNames)
        names += " and " + std::to_string(unknown.size() - kMaxUnknownNames) + " more";
      err_ << "vxpreview: " << path << ": RIPscrip commands not drawn: " << names << '\n';
    }
    for (std::size_t i = 0; i < drawn.problems.size() && i < kMaxProblemLines; ++i)
      err_ << "vxpreview: " << path << ": " << drawn.problems[i] << '\n';
    if (drawn.problems.size() > kMaxProblemLines)
      err_ << "vxpreview: " << path << ": " << drawn.problems.size() - kMaxProblemLines
           << " more commands skipped\n";
    return drawn;
  }

  bool write(const std::string& out, const RgbImage& image) {
    vx::Status written = write_png(out, image);
    if (!written) return fail(written.message());
    return true;
  }

  std::ostream& err_;
  std::optional<Glyphs> glyphs_;
};

struct ConfiguredFile {
  std::string path;
  ScreenFormat format;
};

// The screen files that the configuration names, in the order ANSI, text,
// RIP; nullopt after the error line.
std::optional<std::vector<ConfiguredFile>> configured_files(Previewer& previewer, const std::string& config_path) {
  std::vector<std::uint8_t> bytes;
  if (vx::Status read = read_screen_file(config_path, bytes); !read) return previewer.fail(read.message()), std::nullopt;
  vx::SpanSource source(bytes.data(), bytes.size());
  vx::TextReader reader(source);
  vx::Configuration config;
  int settings = vx::read_configuration(reader, config).settings;
  if (settings < vx::kSignificantLines) {
    previewer.fail(config_path + ": " + std::to_string(settings) + " of 22 settings found");
    return std::nullopt;
  }
  std::vector<ConfiguredFile> files;
  const ConfiguredFile entries[] = {{config.ansi_path, ScreenFormat::ansi},
                                    {config.text_path, ScreenFormat::text},
                                    {config.rip_path, ScreenFormat::rip}};
  for (const ConfiguredFile& e : entries)
    if (!vx::is_none(e.path.c_str())) files.push_back(e);
  return files;
}

int render_all(Previewer& previewer, const std::string& config_path, const std::string& dir) {
  auto files = configured_files(previewer, config_path);
  if (!files) return 1;
  if (vx::Status made = make_directories(dir); !made) return previewer.fail(made.message()), 1;
  bool ok = true;
  for (const ConfiguredFile& e : *files) {
    std::string out = (dir.empty() ? std::string() : dir + "/") + base_name(e.path) + ".png";
    if (!previewer.render(e.path, out, e.format)) ok = false;
  }
  return ok ? 0 : 1;
}

// The web page of every screen file of the configuration and the scores as
// JSON, in `dir`. Every screen file is read and drawn before anything is
// written, so a failure leaves the old page as it was.
int publish_web(Previewer& previewer, const std::string& config_path, const std::string& dir) {
  auto files = configured_files(previewer, config_path);
  if (!files) return 1;
  std::string sections;
  int scenes = 0;
  for (const ConfiguredFile& e : *files)
    if (!previewer.web_section(e.path, e.format, sections, scenes)) return 1;
  std::vector<vx::ScoreFileRecords> scores;
  if (vx::Status read = read_present_score_files(scores); !read) return previewer.fail(read.message()), 1;
  if (vx::Status made = make_directories(dir); !made) return previewer.fail(made.message()), 1;
  if (!previewer.write_text(dir + "/scores.json", vx::format_score_json(scores))) return 1;
  if (!previewer.write_text(dir + "/index.html", web_index_page(sections))) return 1;
  return 0;
}

// Writes `text` to `out` and reports whether all of it got there.
int print(std::ostream& out, std::ostream& err, std::string_view text) {
  out << text;
  out.flush();
  if (!out) {
    err << "vxpreview: cannot write standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace

ScreenFormat detect_format(std::span<const std::uint8_t> bytes) {
  bool escape = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bool line_start = i == 0 || bytes[i - 1] == '\n';
    if (line_start && bytes[i] == '!' && i + 1 < bytes.size() && bytes[i + 1] == '|')
      return ScreenFormat::rip;
    if (bytes[i] == 27) escape = true;
  }
  return escape ? ScreenFormat::ansi : ScreenFormat::text;
}

bool looks_binary(std::span<const std::uint8_t> bytes) {
  std::size_t controls = 0;
  for (std::uint8_t b : bytes) {
    if (b == 0) return true;
    bool usual = b == '\t' || b == '\n' || b == '\r' || b == 27 || b == 7 || b == 8 || b == 12 || b == 26;
    if (b < 32 && !usual) ++controls;
  }
  return controls * 10 > bytes.size();
}

long reachable_rows(std::span<const std::uint8_t> bytes) {
  long row = 1, highest = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t b = bytes[i];
    if (b == '\n') ++row;
    if (b == 27 && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      long params[2] = {0, 0};
      std::size_t n = 0, j = i + 2;
      for (; j < bytes.size(); ++j) {
        std::uint8_t c = bytes[j];
        if (c >= '0' && c <= '9') {
          if (n < 2) params[n] = std::min(params[n] * 10 + (c - '0'), 1000000L);
        } else if (c == ';') {
          ++n;
        } else if (c >= 0x40 && c <= 0x7E) {
          break;
        }
      }
      if (j < bytes.size()) {
        if (bytes[j] == 'B' || bytes[j] == 'E') row += std::max(params[0], 1L);
        if (bytes[j] == 'H' || bytes[j] == 'f') row = std::max(params[0], 1L);
      }
      i = j;
    }
    highest = std::max(highest, row);
  }
  return highest;
}

std::string screen_picture_name(const std::string& out, std::size_t index, std::size_t screens) {
  if (screens == 1) return out;
  std::string stem = out;
  std::string ending = output_of(out) == Output::svg ? stem.substr(stem.size() - 4) : ".png";
  if (ends_with(stem, ".png") || ends_with(stem, ".svg")) stem.resize(stem.size() - 4);
  return stem + "-" + std::to_string(index + 1) + ending;
}

int run_preview(int argc, const char* const* argv, std::ostream& out_stream, std::ostream& err) {
  if (argc >= 2 && argv[1] != nullptr) {
    std::string_view first = argv[1];
    if (first == "--help") return print(out_stream, err, kHelp);
    if (first == "--version") return print(out_stream, err, kVersion);
  }
  Previewer previewer(err);
  std::string file, out, all, dir, web;
  std::optional<ScreenFormat> format;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "-o") {
      if (!value(out)) return previewer.fail("-o needs a file name; " + std::string(kUsage)), 1;
    } else if (arg == "-d") {
      if (!value(dir)) return previewer.fail("-d needs a directory; " + std::string(kUsage)), 1;
    } else if (arg == "--web") {
      if (!value(web) || web.empty()) return previewer.fail("--web needs a directory; " + std::string(kUsage)), 1;
    } else if (arg == "--all") {
      if (!value(all)) return previewer.fail("--all needs a configuration file; " + std::string(kUsage)), 1;
    } else if (arg == "--format") {
      std::string name;
      if (!value(name) || !(format = parse_format(name)))
        return previewer.fail("unknown format \"" + name + "\": use text, ansi or rip"), 1;
    } else if (!arg.empty() && arg[0] == '-') {
      return previewer.fail("unknown option " + arg + "; " + kUsage), 1;
    } else if (file.empty()) {
      file = arg;
    } else {
      return previewer.fail("more than one screen file given; " + std::string(kUsage)), 1;
    }
  }
  if (!all.empty()) {
    if (!file.empty() || !out.empty() || format)
      return previewer.fail("--all takes only -d DIR or --web DIR; " + std::string(kUsage)), 1;
    if (!web.empty() && !dir.empty()) return previewer.fail("--all takes -d DIR or --web DIR, not both"), 1;
    if (!web.empty()) return publish_web(previewer, all, web);
    return render_all(previewer, all, dir);
  }
  if (!dir.empty() || !web.empty()) return previewer.fail("-d and --web go with --all; " + std::string(kUsage)), 1;
  if (file.empty()) return previewer.fail(kUsage), 1;
  if (out.empty()) out = file + ".png";
  return previewer.render(file, out, format) ? 0 : 1;
}

}  // namespace vxpreview
