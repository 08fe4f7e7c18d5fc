#include "preview/preview_app.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "config/config_reader.h"
#include "preview/ansi_render.h"
#include "preview/console_font.h"
#include "preview/png_io.h"
#include "preview/rip_renderer.h"

namespace vxpreview {

namespace {

constexpr const char* kUsage =
    "usage: vxpreview FILE [-o OUT.png] [--format text|ansi|rip] | vxpreview --all VXBULLET.CFG [-d DIR]";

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
constexpr long kMaxInputBytes = 64L * 1024 * 1024;

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[65536];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + n);
    if (bytes.size() > static_cast<std::size_t>(kMaxInputBytes)) break;
  }
  int read_errno = errno;
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(read_errno);
    return std::nullopt;
  }
  if (bytes.size() > static_cast<std::size_t>(kMaxInputBytes)) {
    error = path + ": larger than 64 MiB, not a screen file";
    return std::nullopt;
  }
  return bytes;
}

std::optional<ScreenFormat> parse_format(const std::string& name) {
  if (name == "text") return ScreenFormat::text;
  if (name == "ansi") return ScreenFormat::ansi;
  if (name == "rip") return ScreenFormat::rip;
  return std::nullopt;
}

class Previewer {
 public:
  explicit Previewer(std::ostream& err) : err_(err) {}

  // Draws one screen file; false after its one error line.
  bool render(const std::string& path, const std::string& out, std::optional<ScreenFormat> format) {
    std::string error;
    auto bytes = read_file(path, error);
    if (!bytes) return fail(error);
    if (bytes->empty()) return fail(path + ": empty file, nothing to draw");
    ScreenFormat f = format ? *format : detect_format(*bytes);
    if (f == ScreenFormat::rip) return render_rip_file(path, out, *bytes);
    if (looks_binary(*bytes)) return fail(path + ": binary data, not a text or ANSI screen file");
    if (long rows = reachable_rows(*bytes); rows > kMaxTextRows)
      return fail(path + ": reaches row " + std::to_string(rows) + ", more than the " +
                  std::to_string(kMaxTextRows) + " rows vxpreview draws");
    auto image = render_ansi(*bytes, error);
    if (!image) return fail(path + ": " + error);
    return write(out, *image);
  }

  bool fail(const std::string& message) {
    err_ << "vxpreview: " << message << '\n';
    return false;
  }

 private:
  bool render_rip_file(const std::string& path, const std::string& out,
                       const std::vector<std::uint8_t>& bytes) {
    if (!glyphs_) {
      std::string error;
      glyphs_ = load_console_glyphs("", error);
      if (!glyphs_) return fail(error);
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
    for (std::size_t i = 0; i < drawn.screens.size(); ++i) {
      if (!write(screen_picture_name(out, i, drawn.screens.size()), to_rgb(drawn.screens[i])))
        return false;
    }
    return true;
  }

  bool write(const std::string& out, const RgbImage& image) {
    std::string error = write_png(out, image);
    if (!error.empty()) return fail(out + ": " + error);
    return true;
  }

  std::ostream& err_;
  std::optional<Glyphs> glyphs_;
};

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int render_all(Previewer& previewer, const std::string& config_path, const std::string& dir) {
  std::string error;
  auto bytes = read_file(config_path, error);
  if (!bytes) return previewer.fail(error), 1;
  vx::SpanSource source(bytes->data(), bytes->size());
  vx::TextReader reader(source);
  vx::Configuration config;
  int settings = vx::read_configuration(reader, config).settings;
  if (settings < vx::kSignificantLines) {
    previewer.fail(config_path + ": " + std::to_string(settings) + " of 22 settings found");
    return 1;
  }
  struct Entry {
    const char* path;
    ScreenFormat format;
  };
  const Entry entries[] = {{config.ansi_path, ScreenFormat::ansi},
                           {config.text_path, ScreenFormat::text},
                           {config.rip_path, ScreenFormat::rip}};
  bool ok = true;
  for (const Entry& e : entries) {
    if (vx::is_none(e.path)) continue;
    std::string out = (dir.empty() ? std::string() : dir + "/") + base_name(e.path) + ".png";
    if (!previewer.render(e.path, out, e.format)) ok = false;
  }
  return ok ? 0 : 1;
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
  if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
  return stem + "-" + std::to_string(index + 1) + ".png";
}

int run_preview(int argc, const char* const* argv, std::ostream& err) {
  Previewer previewer(err);
  std::string file, out, all, dir;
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
    } else if (arg == "--all") {
      if (!value(all)) return previewer.fail("--all needs a configuration file; " + std::string(kUsage)), 1;
    } else if (arg == "--format") {
      std::string name;
      if (!value(name) || !(format = parse_format(name)))
        return previewer.fail("unknown format \"" + name + "\": use text, ansi or rip"), 1;
    } else if (arg == "-h" || arg == "--help") {
      err << kUsage << '\n';
      return 0;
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
      return previewer.fail("--all takes only -d DIR; " + std::string(kUsage)), 1;
    return render_all(previewer, all, dir);
  }
  if (file.empty()) return previewer.fail(kUsage), 1;
  if (out.empty()) out = file + ".png";
  return previewer.render(file, out, format) ? 0 : 1;
}

}  // namespace vxpreview
