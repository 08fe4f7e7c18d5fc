#include "preview/console_font.h"

#include <zlib.h>

#include <cstdlib>
#include <cstdint>
#include <map>
#include <vector>

namespace vxpreview {

const char32_t kCp437ToUnicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

namespace {

// Cap on a font file's unpacked size; the console fonts are a few KiB.
constexpr std::size_t kMaxFontBytes = 1 << 20;

std::optional<std::vector<std::uint8_t>> read_gzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t block[4096];
  int n;
  while ((n = gzread(file, block, sizeof block)) > 0) {
    data.insert(data.end(), block, block + n);
    if (data.size() > kMaxFontBytes) break;
  }
  bool failed = n < 0 || data.size() > kMaxFontBytes;
  if (gzclose(file) != Z_OK) failed = true;
  if (failed) return std::nullopt;
  return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t pos) {
  return static_cast<std::uint32_t>(d[pos]) | static_cast<std::uint32_t>(d[pos + 1]) << 8 |
         static_cast<std::uint32_t>(d[pos + 2]) << 16 | static_cast<std::uint32_t>(d[pos + 3]) << 24;
}

// An 8x8 PSF font with its Unicode table: glyph rows by Unicode character.
using UnicodeGlyphs = std::map<char32_t, Glyphs::Glyph>;

// PSF version 1: a 4-byte header, 256 or 512 glyphs, then per glyph its
// 16-bit characters up to 0xFFFF (0xFFFE starts sequences, skipped).
bool parse_psf1(const std::vector<std::uint8_t>& d, UnicodeGlyphs& out) {
  if (d.size() < 4) return false;
  std::size_t count = (d[2] & 1) ? 512 : 256, height = d[3];
  bool has_table = (d[2] & 2) != 0;
  if (height != 8 || !has_table || d.size() < 4 + count * 8) return false;
  std::size_t pos = 4 + count * 8, g = 0;
  bool in_sequence = false;
  while (pos + 1 < d.size() && g < count) {
    char32_t v = static_cast<char32_t>(d[pos] | d[pos + 1] << 8);
    pos += 2;
    if (v == 0xFFFF) {
      ++g;
      in_sequence = false;
    } else if (v == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence && out.find(v) == out.end()) {
      Glyphs::Glyph rows{};
      for (std::size_t r = 0; r < 8; ++r) rows[r] = d[4 + g * 8 + r];
      out[v] = rows;
    }
  }
  return true;
}

// PSF version 2: a header of eight 32-bit fields, the glyphs, then per glyph
// its characters in UTF-8 up to 0xFF (0xFE starts sequences, skipped).
bool parse_psf2(const std::vector<std::uint8_t>& d, UnicodeGlyphs& out) {
  if (d.size() < 32) return false;
  std::uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
  std::uint32_t bytes_per_glyph = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
  if (height != 8 || width != 8 || bytes_per_glyph != 8 || (flags & 1) == 0) return false;
  if (count > 4096 || header > d.size() || d.size() - header < std::size_t{count} * 8) return false;
  std::size_t pos = header + std::size_t{count} * 8, g = 0;
  bool in_sequence = false;
  while (pos < d.size() && g < count) {
    std::uint8_t b = d[pos];
    if (b == 0xFF) {
      ++g;
      ++pos;
      in_sequence = false;
      continue;
    }
    if (b == 0xFE) {
      in_sequence = true;
      ++pos;
      continue;
    }
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    if (pos + length > d.size()) break;
    char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (d[pos + k] & 0x3Fu);
    pos += length;
    if (!in_sequence && out.find(cp) == out.end()) {
      Glyphs::Glyph rows{};
      for (std::size_t r = 0; r < 8; ++r) rows[r] = d[header + g * 8 + r];
      out[cp] = rows;
    }
  }
  return true;
}

}  // namespace

std::optional<Glyphs> load_console_glyphs(std::string dir, std::string& error) {
  if (dir.empty()) {
    const char* env = std::getenv("VXPREVIEW_FONT_DIR");
    dir = env != nullptr && *env != '\0' ? env : kDefaultFontDir;
  }
  std::vector<UnicodeGlyphs> fonts;
  for (const char* name : kFontFiles) {
    auto data = read_gzip(dir + "/" + name);
    if (!data || data->size() < 4) continue;
    const std::vector<std::uint8_t>& d = *data;
    UnicodeGlyphs font;
    bool parsed = false;
    if (d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
      parsed = parse_psf2(d, font);
    } else if (d[0] == 0x36 && d[1] == 0x04) {
      parsed = parse_psf1(d, font);
    }
    if (parsed) fonts.push_back(std::move(font));
  }
  if (fonts.empty()) {
    error = "no 8x8 console font found in " + dir + " (vxpreview needs Debian's console-data package)";
    return std::nullopt;
  }
  constexpr Glyphs::Glyph kHollowBox = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
  Glyphs glyphs;
  for (std::size_t c = 0; c < 256; ++c) {
    glyphs.glyph[c] = c == 0 ? Glyphs::Glyph{} : kHollowBox;
    for (const UnicodeGlyphs& font : fonts) {
      auto it = font.find(kCp437ToUnicode[c]);
      if (it != font.end()) {
        glyphs.glyph[c] = it->second;
        break;
      }
    }
  }
  return glyphs;
}

}  // namespace vxpreview
