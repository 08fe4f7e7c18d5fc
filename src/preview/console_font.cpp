/*
 * Builds the glyphs of the 256 code page 437 characters from the 8x8 console fonts installed on
 * the system. load_console_glyphs unpacks each file, chooses the PSF parser by the file's first
 * bytes and gets a map from Unicode character to glyph. It then looks each code up in those maps
 * in the order of kFontFiles, so an earlier font wins over a later one.
 */
#include "preview/console_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "charset/code_page_437.h"

namespace vxpreview {

namespace {

// Cap on a font file's unpacked size; the console fonts are a few KiB.
constexpr std::size_t kMaxFontBytes = 1 << 20;

// A gzip-compressed font file, unpacked.
vx::Status read_gzip(const std::string& path, std::vector<std::uint8_t>& data) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return vx::Status::failure(path + ": cannot open", errno);
  data.clear();
  std::uint8_t block[4096];
  int n;
  // zlib hands a file that is not compressed through as it is, so a plain PSF file loads too.
  // Since the cap is tested after each block, `data` grows at most one block past it.
  while ((n = gzread(file, block, sizeof block)) > 0) {
    data.insert(data.end(), block, block + n);
    if (data.size() > kMaxFontBytes) break;
  }
  bool failed = n < 0 || data.size() > kMaxFontBytes;
  // Closing also reports a gzip stream that was cut short, which the reads alone may not show as
  // an error.
  if (gzclose(file) != Z_OK) failed = true;
  if (failed) return vx::Status::failure(path + ": cannot unpack it, or larger than a console font");
  return {};
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t pos) {
  // Least significant byte first: 20 00 00 00 (hex) is 32. The caller makes sure that four bytes
  // are there.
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
  // The size test covers all glyph rows, 4 + 256 * 8 = 2052 bytes for 256 glyphs, so the copy
  // below needs no check of its own.
  if (height != 8 || !has_table || d.size() < 4 + count * 8) return false;
  std::size_t pos = 4 + count * 8, g = 0;
  bool in_sequence = false;
  // A table that ends early is no failure: the characters read so far are kept.
  while (pos + 1 < d.size() && g < count) {
    char32_t v = static_cast<char32_t>(d[pos] | d[pos + 1] << 8);
    pos += 2;
    if (v == 0xFFFF) {
      ++g;
      in_sequence = false;
    } else if (v == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence && out.find(v) == out.end()) {
      // The first glyph that claims a character keeps it.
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
  // The order matters: `header` is compared with the size before it is subtracted, as the unsigned
  // difference would otherwise wrap. The glyphs start at the offset the header gives, not at a
  // fixed 32.
  if (count > 4096 || header > d.size() || d.size() - header < std::size_t{count} * 8) return false;
  std::size_t pos = header + std::size_t{count} * 8, g = 0;
  bool in_sequence = false;
  while (pos < d.size() && g < count) {
    std::uint8_t b = d[pos];
    // 0xFF and 0xFE do not occur in UTF-8, so they can be tested before a character is decoded.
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
    // The lead byte gives the length and the top bits, and each further byte adds six: E2 96 88
    // has length 3 and goes 0x2, 0x96, 0x2588.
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

vx::Status load_console_glyphs(std::string dir, Glyphs& glyphs) {
  if (dir.empty()) {
    // A directory passed in comes first, then the environment variable; one that is set but empty
    // counts as unset.
    const char* env = std::getenv("VXPREVIEW_FONT_DIR");
    dir = env != nullptr && *env != '\0' ? env : kDefaultFontDir;
  }
  std::vector<UnicodeGlyphs> fonts;
  for (const char* name : kFontFiles) {
    // A font that cannot be read is left out; the others may do.
    std::vector<std::uint8_t> d;
    if (!read_gzip(dir + "/" + name, d).ok() || d.size() < 4) continue;
    UnicodeGlyphs font;
    bool parsed = false;
    if (d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
      parsed = parse_psf2(d, font);
    } else if (d[0] == 0x36 && d[1] == 0x04) {
      parsed = parse_psf1(d, font);
    }
    if (parsed) fonts.push_back(std::move(font));
  }
  if (fonts.empty())
    return vx::Status::failure("no 8x8 console font found in " + dir +
                               " (vxpreview needs Debian's console-data package)");
  constexpr Glyphs::Glyph kHollowBox = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
  for (std::size_t c = 0; c < 256; ++c) {
    // What stays if no font has the character: blank for code 0, a box for the others, so that a
    // gap is visible.
    glyphs.glyph[c] = c == 0 ? Glyphs::Glyph{} : kHollowBox;
    for (const UnicodeGlyphs& font : fonts) {
      auto it = font.find(vx::glyph_of_cp437(static_cast<unsigned char>(c)));
      if (it != font.end()) {
        glyphs.glyph[c] = it->second;
        break;
      }
    }
  }
  return {};
}

}  // namespace vxpreview
