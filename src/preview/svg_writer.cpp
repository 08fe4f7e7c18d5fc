/*
 * Turns a scene's list of shapes into the text of one SVG drawing. A walk in drawing order appends
 * markup to a body and puts patterns and glyphs that can be used again into a separate buffer of
 * definitions. The two are joined after the walk, with the definitions ahead of the body. A second
 * walk, from the last shape to the first, tracks what later shapes cover and yields unpainted text
 * elements for the characters that still show. Single pixels, glyph bits and snapshots are merged
 * into rectangles on the way, which shortens the paths.
 */
#include "preview/svg_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "charset/code_page_437.h"
#include "preview/markup_text.h"
#include "preview/palette.h"

namespace vxpreview {

namespace {

std::string colour_of(std::uint8_t index) {
  // The mask keeps the index within 16 entries. The buffer holds "#", six hex digits and the
  // closing NUL.
  const Rgb& c = kEgaPalette[index & 15];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string num(int v) { return std::to_string(v); }

// A path of whole-pixel rectangles, "M x y h w v h h -w z" each. Runs
// are given row by row, top to bottom; a run under one of the same columns
// on the row before makes that rectangle taller.
class RunPath {
 public:
  void run(int x, int y, int width) {
    if (width <= 0) return;
    // A rectangle grows only if it has the same x and width and ends right above this row. Runs of
    // width 3 at x 5 on rows 0, 1 and 3 give one rectangle of height 2 and a new one at row 3.
    auto it = open_.find(key(x, width));
    if (it != open_.end() && rects_[it->second].y + rects_[it->second].height == y) {
      ++rects_[it->second].height;
      return;
    }
    // Replaces an older rectangle of the same columns, which can no longer grow because rows
    // arrive top to bottom. An index is kept, not a pointer, since the vector may move its
    // elements.
    open_[key(x, width)] = rects_.size();
    rects_.push_back(Rect{x, y, width, 1});
  }
  bool empty() const { return rects_.empty(); }
  std::string d() const {
    std::string d;
    for (const Rect& r : rects_)
      d += "M" + num(r.x) + " " + num(r.y) + "h" + num(r.width) + "v" + num(r.height) + "h-" + num(r.width) + "z";
    return d;
  }

 private:
  struct Rect {
    int x, y, width, height;
  };
  // Distinct for different pairs as long as widths stay below 4096: x 5 with width 3 gives 20483.
  static long key(int x, int width) { return static_cast<long>(x) * 4096 + width; }
  std::vector<Rect> rects_;
  std::map<long, std::size_t> open_;
};

void append_path(std::string& out, const RunPath& path, std::uint8_t colour) {
  if (path.empty()) return;
  out += "<path fill=\"" + colour_of(colour) + "\" d=\"" + path.d() + "\"/>\n";
}

// The corners are inclusive, hence the added 1: columns 10 to 19 make a width of 10.
void append_rect(std::string& out, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  out += "<rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(x1 - x0 + 1) + "\" height=\"" +
         num(y1 - y0 + 1) + "\" fill=\"" + colour_of(colour) + "\"/>\n";
}

// The set pixels of an 8x8 glyph or pattern as runs, from (0, 0).
RunPath bits_path(const std::array<std::uint8_t, 8>& rows) {
  // A row of 0x3C has bits set in columns 2 to 5 and gives one run at 2 of width 4. Equal rows
  // below it then merge into a taller rectangle.
  RunPath path;
  for (int y = 0; y < 8; ++y) {
    std::uint8_t bits = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < 8;) {
      if ((bits & (0x80 >> x)) == 0) {
        ++x;
        continue;
      }
      int start = x;
      while (x < 8 && (bits & (0x80 >> x)) != 0) ++x;
      path.run(start, y, x - start);
    }
  }
  return path;
}

// The screen's pixels that later shapes paint over, a bit each, row by
// row: marking a rectangle costs its rows, not its pixels.
class PaintedMask {
 public:
  PaintedMask() : rows_(Canvas::kHeight) {}

  void paint(int left, int top, int right, int bottom) {
    // Clipping changes the local copies of the corners, so the word indexes below stay inside the
    // mask.
    if (!clip(left, top, right, bottom)) return;
    for (int y = top; y <= bottom; ++y)
      for (int w = left / 64; w <= right / 64; ++w) word(y, w) |= bits(w, left, right);
  }

  // Whether every pixel of the rectangle on the screen is painted; one
  // wholly off the screen shows nothing and counts as painted.
  bool covers(int left, int top, int right, int bottom) const {
    if (!clip(left, top, right, bottom)) return true;
    for (int y = top; y <= bottom; ++y)
      for (int w = left / 64; w <= right / 64; ++w) {
        std::uint64_t want = bits(w, left, right);
        if ((word(y, w) & want) != want) return false;
      }
    return true;
  }

 private:
  // Rounded up to whole words: 640 columns take 10 words of 64 bits.
  static constexpr int kWords = (Canvas::kWidth + 63) / 64;

  std::uint64_t& word(int y, int w) { return rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(w)]; }
  std::uint64_t word(int y, int w) const { return rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(w)]; }

  static bool clip(int& left, int& top, int& right, int& bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Canvas::kWidth - 1);
    bottom = std::min(bottom, Canvas::kHeight - 1);
    // False when nothing of the rectangle is left on the screen.
    return left <= right && top <= bottom;
  }

  // The bits of columns left..right that fall in word w.
  static std::uint64_t bits(int w, int left, int right) {
    // Columns 60 to 70 give bits 60 to 63 in word 0 and bits 0 to 6 in word 1.
    int from = std::max(left - w * 64, 0), to = std::min(right - w * 64, 63);
    // A shift by 64 would be undefined, so a range that reaches the top bit takes the full mask
    // instead.
    std::uint64_t upto = to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
    return upto & ~((std::uint64_t{1} << from) - 1);
  }

  std::vector<std::array<std::uint64_t, kWords>> rows_;
};

// Serves one scene: the buffers and the maps of ids only grow, so a second write() would repeat
// the first scene's shapes. Glyphs and options are held by reference and must outlive the object.
class SvgScene {
 public:
  SvgScene(const Glyphs& glyphs, const SvgOptions& options) : glyphs_(glyphs), options_(options) {}

  std::string write(std::span<const Shape> shapes) {
    // Must run before the output is put together, because it fills both defs_ and body_.
    for (const Shape& s : shapes) shape(s);
    std::string out;
    std::string texts = captions(shapes);
    if (options_.standalone) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg";
    if (options_.standalone) out += " xmlns=\"http://www.w3.org/2000/svg\"";
    if (options_.picture) out += " role=\"img\"";
    out += " class=\"vx\" width=\"640\" height=\"350\" viewBox=\"0 0 640 350\" shape-rendering=\"crispEdges\">\n";
    if (!options_.title.empty()) out += "<title>" + options_.title + "</title>\n";
    if (!defs_.empty()) out += "<defs>\n" + defs_ + "</defs>\n";
    out += "<rect width=\"640\" height=\"350\" fill=\"#000000\"/>\n";
    out += body_;
    out += texts;
    out += "</svg>\n";
    return out;
  }

 private:
  // Pattern and glyph ids share the prefix, so two drawings in one page need different prefixes,
  // or a reference could reach the other's definition.
  std::string id(const std::string& what) const { return options_.id_prefix + "-" + what; }

  void shape(const Shape& s) {
    switch (s.kind) {
      case Shape::Kind::fill: append_rect(body_, s.x0, s.y0, s.x1, s.y1, s.colour); break;
      case Shape::Kind::pattern: pattern(s); break;
      case Shape::Kind::pixels: pixels(s); break;
      case Shape::Kind::glyphs: glyph_text(s); break;
      case Shape::Kind::snapshot: snapshot(s); break;
      case Shape::Kind::label: break;
    }
  }

  void pattern(const Shape& s) {
    bool solid = std::all_of(s.pattern.begin(), s.pattern.end(), [](std::uint8_t b) { return b == 0xFF; });
    bool empty = std::all_of(s.pattern.begin(), s.pattern.end(), [](std::uint8_t b) { return b == 0; });
    // A pattern with all bits or no bits set is one flat colour, so it needs no definition.
    if (solid || empty) {
      append_rect(body_, s.x0, s.y0, s.x1, s.y1, solid ? s.colour : 0);
      return;
    }
    // Tiled from the screen's origin, as on the canvas.
    std::string key;
    for (std::uint8_t b : s.pattern) key += num(b) + "-";
    key += num(s.colour);
    // The id comes from the number of patterns so far, starting at p0. If the same bits and colour
    // were seen before, emplace keeps the old entry and its id, and no second definition is
    // written.
    auto [it, added] = patterns_.emplace(key, id("p" + num(static_cast<int>(patterns_.size()))));
    if (added) {
      defs_ += "<pattern id=\"" + it->second +
               "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
               "<rect width=\"8\" height=\"8\" fill=\"#000000\"/>";
      defs_ += "<path fill=\"" + colour_of(s.colour) + "\" d=\"" + bits_path(s.pattern).d() + "\"/></pattern>\n";
    }
    body_ += "<rect x=\"" + num(s.x0) + "\" y=\"" + num(s.y0) + "\" width=\"" + num(s.x1 - s.x0 + 1) + "\" height=\"" +
             num(s.y1 - s.y0 + 1) + "\" fill=\"url(#" + it->second + ")\"/>\n";
  }

  void pixels(const Shape& s) {
    // Sorted in a copy, since the shape is const and its points may come in any order, while
    // RunPath needs rows from top to bottom.
    std::vector<Shape::Point> points(s.points.begin(), s.points.end());
    std::sort(points.begin(), points.end(),
              [](Shape::Point a, Shape::Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    RunPath path;
    for (std::size_t i = 0; i < points.size();) {
      std::size_t j = i;
      int end = points[i].x;
      // Accepting x up to end + 1 joins neighbours and swallows duplicates: 3, 4, 4, 5, 8 on one
      // row give a run at 3 of width 3 and a run at 8 of width 1.
      while (j + 1 < points.size() && points[j + 1].y == points[i].y && points[j + 1].x <= end + 1) {
        ++j;
        end = std::max(end, static_cast<int>(points[j].x));
      }
      path.run(points[i].x, points[i].y, end - points[i].x + 1);
      i = j + 1;
    }
    append_path(body_, path, s.colour);
  }

  const std::string& glyph_id(unsigned char c) {
    // Defined once per character and without a fill, so the same path takes the colour of
    // whichever group uses it. A glyph with no set bits gets a path that only moves and draws
    // nothing.
    auto [it, added] = glyph_ids_.emplace(c, id("g" + num(c)));
    if (added) {
      RunPath path = bits_path(glyphs_.glyph[c]);
      defs_ += "<path id=\"" + it->second + "\" d=\"" + (path.empty() ? std::string("M0 0") : path.d()) + "\"/>\n";
    }
    return it->second;
  }

  void glyph_text(const Shape& s) {
    int cell = 8 * s.scale;
    // Cells that do not overlap share one background rectangle. It has its own fill, so the colour
    // of the group opened next does not matter to it.
    if (s.background >= 0 && s.advance >= cell)
      append_rect(body_, s.origin_x, s.origin_y, s.x1, s.y1, static_cast<std::uint8_t>(s.background));
    body_ += "<g fill=\"" + colour_of(s.colour) + "\">\n";
    for (std::size_t i = 0; i < s.text.size(); ++i) {
      auto c = static_cast<unsigned char>(s.text[i]);
      int x = s.origin_x + static_cast<int>(i) * s.advance;
      // Overlapping cells need a background each, drawn just before its glyph, because on the
      // canvas a cell also paints over the right edge of the one before it.
      if (s.background >= 0 && s.advance < cell)
        append_rect(body_, x, s.origin_y, x + cell - 1, s.origin_y + cell - 1, static_cast<std::uint8_t>(s.background));
      const Glyphs::Glyph& bits = glyphs_.glyph[c];
      // A blank glyph without background leaves no mark on the canvas, so it gets no element
      // either.
      if (s.background < 0 && std::all_of(bits.begin(), bits.end(), [](std::uint8_t r) { return r == 0; })) continue;
      const std::string& g = glyph_id(c);
      // Larger text scales the 8x8 definition, after moving it to the character's corner.
      if (s.scale == 1) {
        body_ += "<use href=\"#" + g + "\" x=\"" + num(x) + "\" y=\"" + num(s.origin_y) + "\"/>\n";
      } else {
        body_ += "<use href=\"#" + g + "\" transform=\"translate(" + num(x) + " " + num(s.origin_y) + ") scale(" +
                 num(s.scale) + ")\"/>\n";
      }
    }
    body_ += "</g>\n";
  }

  // The texts of the scene that still show at its end, top to bottom and
  // left to right, as a reader takes them in (a scene may draw its rows
  // before its titles). A character under a later shape that paints every
  // pixel of its cell is gone, as is text that a scroll moved away. The
  // shapes are taken from the last, so each text meets what covers it.
  std::string captions(std::span<const Shape> shapes) const {
    struct Caption {
      int x, y, scale, advance;
      std::string text;
    };
    std::vector<Caption> shown;
    PaintedMask painted;
    // Going backwards, the mask holds just the shapes drawn after this one when its characters are
    // tested.
    for (std::size_t i = shapes.size(); i-- > 0;) {
      const Shape& s = shapes[i];
      if (s.kind == Shape::Kind::label || (s.kind == Shape::Kind::glyphs && s.caption)) {
        std::string text = s.text;
        int cell = 8 * s.scale;
        for (std::size_t k = 0; k < text.size(); ++k) {
          int x = s.origin_x + static_cast<int>(k) * s.advance;
          // Covered characters become spaces rather than being removed, so those that remain keep
          // their columns. A cell that is only partly covered keeps its character, and one wholly
          // off the screen loses it.
          if (text[k] != ' ' && painted.covers(x, s.origin_y, x + cell - 1, s.origin_y + cell - 1)) text[k] = ' ';
        }
        std::size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos) {
          std::size_t last = text.find_last_not_of(' ');
          // If the first two letters of "SCORE" are covered, "ORE" is kept, starting two advances
          // right of the origin.
          shown.push_back({s.origin_x + static_cast<int>(first) * s.advance, s.origin_y, s.scale, s.advance,
                           text.substr(first, last - first + 1)});
        }
      }
      // Painted after the test above, so text never hides itself behind its own background. Pixels
      // and text without a background are not counted as covering anything.
      if (s.kind == Shape::Kind::fill || s.kind == Shape::Kind::pattern || s.kind == Shape::Kind::snapshot)
        painted.paint(s.x0, s.y0, s.x1, s.y1);
      else if (s.kind == Shape::Kind::glyphs && s.background >= 0 && s.advance >= 8 * s.scale)
        painted.paint(s.origin_x, s.origin_y, s.x1, s.y1);  // text on its own background
    }
    // Back to drawing order first, so that the stable sort leaves texts at the same position in
    // the order they were drawn.
    std::reverse(shown.begin(), shown.end());
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Caption& a, const Caption& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::string out;
    for (const Caption& c : shown) {
      // The baseline lies one font pixel above the bottom of the cell: at y 100 and scale 2 the
      // size is 16 and the baseline 114.
      int size = 8 * c.scale;
      // Over its glyphs, as wide as they are, drawn with no paint: found
      // and read, never seen.
      out += "<text x=\"" + num(c.x) + "\" y=\"" + num(c.y + size - c.scale) +
             "\" font-family=\"monospace\" font-size=\"" + num(size) + "\" textLength=\"" +
             num(static_cast<int>(c.text.size()) * c.advance) +
             "\" lengthAdjust=\"spacingAndGlyphs\" fill-opacity=\"0\" style=\"white-space:pre\">" +
             markup_of_cp437(c.text) + "</text>\n";
    }
    return out;
  }

  void snapshot(const Shape& s) {
    // One path per colour, indexed by the raster's values, which must therefore stay below 16.
    std::array<RunPath, 16> paths;
    int width = s.x1 - s.x0 + 1;
    for (int y = s.y0; y <= s.y1; ++y) {
      // The raster has no gaps between rows: with a width of 10, the third row starts at byte 20.
      const std::uint8_t* row = s.raster.data() + static_cast<std::size_t>((y - s.y0) * width);
      for (int x = 0; x < width;) {
        std::uint8_t c = row[x];
        int start = x;
        while (x < width && row[x] == c) ++x;
        // Colour 0 gets no run, since the rectangle written below already shows it.
        if (c != 0) paths[c].run(s.x0 + start, y, x - start);
      }
    }
    // Has to precede the paths, or it would cover them; it also hides whatever earlier shapes drew
    // there.
    append_rect(body_, s.x0, s.y0, s.x1, s.y1, 0);
    for (std::size_t c = 1; c < paths.size(); ++c) append_path(body_, paths[c], static_cast<std::uint8_t>(c));
  }

  const Glyphs& glyphs_;
  const SvgOptions& options_;
  std::string defs_, body_;
  std::map<std::string, std::string> patterns_;
  std::map<unsigned char, std::string> glyph_ids_;
};

}  // namespace

// A fresh writer for each call, so ids start again from p0 and the caller's prefix has to tell
// drawings apart.
std::string svg_of_scene(std::span<const Shape> shapes, const Glyphs& glyphs, const SvgOptions& options) {
  return SvgScene(glyphs, options).write(shapes);
}

}  // namespace vxpreview
