#include "preview/rip_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <span>
#include <string_view>

#include "preview/palette.h"
#include "preview/rip_parser.h"
#include "preview/text_cursor.h"

namespace vxpreview {

namespace {

// The twelve predefined fill patterns, eight rows each, leftmost pixel in
// the most significant bit.
constexpr std::array<std::array<std::uint8_t, 8>, 12> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
}};

// Line patterns of styles 0 to 3; the first pixel of a line takes the most
// significant bit.
constexpr std::array<std::uint16_t, 4> kLinePatterns = {0xFFFF, 0x3333, 0x1E3F, 0x1F1F};

// Text window cell sizes by the size code of "w".
struct CellSize {
  int width, height, columns, rows;
};
constexpr std::array<CellSize, 5> kCellSizes = {
    {{8, 8, 80, 43}, {7, 8, 91, 43}, {8, 14, 80, 25}, {7, 14, 91, 25}, {16, 14, 40, 25}}};

// How far the chisel effect stands inside a button, by button height.
struct ChiselInset {
  int min_height, x, y;
};
constexpr std::array<ChiselInset, 9> kChiselInsets = {
    {{300, 13, 9}, {250, 11, 8}, {200, 10, 7}, {150, 8, 6}, {75, 7, 5}, {40, 6, 5}, {25, 4, 3}, {12, 3, 2}, {0, 1, 1}}};

// Button style flags (first field) and second flags used here.
constexpr long kFlagChisel = 8;
constexpr long kFlagRecessed = 16;
constexpr long kFlagDropshadow = 32;
constexpr long kFlagPlain = 256;
constexpr long kFlagBevel = 512;
constexpr long kFlagSunken = 32768;
constexpr long kFlag2LeftJustify = 8;
constexpr long kFlag2RightJustify = 16;

struct ButtonStyle {
  long width = 0, height = 0, orientation = 2, flags = 0, bevel = 0;
  std::uint8_t label = 15, label_shadow = 0, bright = 15, dark = 8, surface = 7;
  std::uint8_t corner = 7;
  long flags2 = 0;
};

std::uint8_t colour_of(long value) { return static_cast<std::uint8_t>(value & 15); }

// Bounds on what one scene keeps: beyond them the picture so far is kept as
// one snapshot, and only the latest texts.
constexpr std::size_t kMaxShapes = 16384;
constexpr std::size_t kMaxLabels = 4096;
// Bounds on the memory the shapes hold: of the scene being drawn, beyond
// which it becomes a snapshot as above, and of all scenes drawn, beyond
// which each further scene is closed as one.
constexpr std::size_t kMaxSceneBytes = 4u << 20;
constexpr std::size_t kMaxDrawnBytes = 8u << 20;

// The memory a kept shape holds.
std::size_t bytes_of(const Shape& s) {
  return sizeof(Shape) + s.points.capacity() * sizeof(Shape::Point) + s.raster.capacity() + s.text.capacity();
}

// A filled rectangle at least this large (a quarter of the screen) drops the
// shapes it covers.
constexpr int kCoveringArea = Canvas::kWidth * Canvas::kHeight / 4;

class Renderer {
 public:
  explicit Renderer(const Glyphs& glyphs) : glyphs_(glyphs) {}

  RipRendering run(std::span<const std::uint8_t> bytes) {
    for (const RipItem& item : parse_rip(bytes)) {
      if (full_) break;
      if (item.kind == RipItem::Kind::text) {
        text_line(item.body);
      } else {
        command(item);
      }
    }
    if (!full_) close_scene();
    return std::move(result_);
  }

 private:
  // --- commands ---------------------------------------------------------

  // Reads `count` fixed-width numbers of the given widths from the body, or
  // records why the command is skipped.
  template <std::size_t N>
  bool numbers(const RipItem& item, const std::array<std::size_t, N>& widths, std::array<long, N>& out) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < N; ++i) {
      out[i] = rip_number(item.body, pos, widths[i]);
      if (out[i] < 0) {
        std::size_t needed = 0;
        for (std::size_t w : widths) needed += w;
        problem(item, needed);
        return false;
      }
      pos += widths[i];
    }
    return true;
  }

  // The four 2-digit numbers of a bar, line or rectangle: x0, y0, x1, y1.
  bool corners(const RipItem& item, std::array<int, 4>& c) {
    std::array<long, 4> a{};
    if (!numbers(item, std::array<std::size_t, 4>{2, 2, 2, 2}, a)) return false;
    for (std::size_t i = 0; i < 4; ++i) c[i] = static_cast<int>(a[i]);
    return true;
  }

  void problem(const RipItem& item, std::size_t needed) {
    result_.problems.push_back("line " + std::to_string(item.line) + ": " + item.name + " needs " +
                               std::to_string(needed) + " base-36 argument characters, has \"" +
                               printable_rip_text(item.body.substr(0, needed)) + "\"; skipped");
  }

  void unknown(const std::string& name) {
    if (unknown_seen_.insert(name).second) result_.unknown_commands.push_back(name);
  }

  void command(const RipItem& item) {
    const std::string& n = item.name;
    if (n == "1K") {
      if (started_) {
        if (result_.screens.size() + 1 >= kMaxRipScreens) {
          close_scene();
          result_.problems.push_back("line " + std::to_string(item.line) + ": more than " +
                                     std::to_string(kMaxRipScreens) + " scenes; the rest are not drawn");
          full_ = true;
          return;
        }
        close_scene();
      }
      started_ = true;
    } else if (n == "w") {
      std::array<long, 6> a{};
      if (!numbers(item, std::array<std::size_t, 6>{2, 2, 2, 2, 1, 1}, a)) return;
      set_text_window(a);
    } else if (n == "W") {
      std::array<long, 1> a{};
      if (numbers(item, std::array<std::size_t, 1>{2}, a)) xor_mode_ = a[0] == 1;
    } else if (n == "=") {
      std::array<long, 3> a{};
      if (!numbers(item, std::array<std::size_t, 3>{2, 4, 2}, a)) return;
      line_pattern_ =
          a[0] == 4 ? static_cast<std::uint16_t>(a[1] & 0xFFFF) : kLinePatterns[static_cast<std::size_t>(a[0] & 3)];
      thickness_ = a[2] >= 3 ? 3 : 1;
    } else if (n == "S") {
      std::array<long, 2> a{};
      if (!numbers(item, std::array<std::size_t, 2>{2, 2}, a)) return;
      fill_pattern_ = kFillPatterns[static_cast<std::size_t>(a[0] < 12 ? a[0] : 1)];
      fill_colour_ = colour_of(a[1]);
    } else if (n == "B") {
      std::array<int, 4> c{};
      if (corners(item, c)) bar(c[0], c[1], c[2], c[3]);
    } else if (n == "Y") {
      std::array<long, 3> a{};
      if (!numbers(item, std::array<std::size_t, 3>{2, 2, 2}, a)) return;
      font_size_ = static_cast<int>(std::clamp(a[2], 1L, 10L));
    } else if (n == "c") {
      // The colour may be written with one digit ("cA").
      long c = rip_number(item.body, 0, 2);
      if (c < 0) c = rip_number(item.body, 0, 1);
      if (c < 0) return problem(item, 2);
      draw_colour_ = colour_of(c);
    } else if (n == "L") {
      std::array<int, 4> c{};
      if (corners(item, c)) line(c[0], c[1], c[2], c[3]);
    } else if (n == "R") {
      std::array<int, 4> c{};
      if (!corners(item, c)) return;
      auto [x0, y0, x1, y1] = c;
      line(x0, y0, x1, y0);
      line(x1, y0, x1, y1);
      line(x1, y1, x0, y1);
      line(x0, y1, x0, y0);
    } else if (n == "X") {
      std::array<long, 2> a{};
      if (!numbers(item, std::array<std::size_t, 2>{2, 2}, a)) return;
      plot(static_cast<int>(a[0]), static_cast<int>(a[1]), draw_colour_);
    } else if (n == "1B") {
      button_style(item);
    } else if (n == "1U") {
      button(item);
    } else {
      unknown(n);
    }
  }

  // --- shapes --------------------------------------------------------

  // The picture of the scene so far, and the shapes that drew it.
  void close_scene() {
    // Past the bound the scene is its picture alone: its texts, which the
    // picture shows too, are no longer kept apart.
    std::size_t labels = 0;
    for (const Shape& l : window_labels_) labels += bytes_of(l);
    if (drawn_bytes_ + kept_bytes_ + labels > kMaxDrawnBytes) {
      compact(0);
      window_labels_.clear();
      labels = 0;
    }
    drawn_bytes_ += kept_bytes_ + labels;
    result_.screens.push_back(canvas_);
    std::vector<Shape> drawing = shapes_;
    drawing.insert(drawing.end(), window_labels_.begin(), window_labels_.end());
    result_.drawings.push_back(std::move(drawing));
  }

  // Draws a shape and keeps it. A large one that covers every pixel of its
  // rectangle drops the shapes wholly under it, which no longer show (a
  // scene's background bar drops the scene before).
  void add(Shape shape) {
    draw_shape(shape, canvas_, glyphs_);
    bool opaque =
        shape.kind == Shape::Kind::fill || shape.kind == Shape::Kind::pattern || shape.kind == Shape::Kind::snapshot;
    if (opaque && (shape.x1 - shape.x0 + 1) * (shape.y1 - shape.y0 + 1) >= kCoveringArea)
      drop_within(shape.x0, shape.y0, shape.x1, shape.y1);
    kept_bytes_ += bytes_of(shape);
    shapes_.push_back(std::move(shape));
    pixels_open_ = false;
    run_open_ = false;
    if (shapes_.size() > kMaxShapes || kept_bytes_ > kMaxSceneBytes) compact();
  }

  void drop_within(int left, int top, int right, int bottom) {
    std::size_t kept = 0, kept_before_prune = 0;
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
      if (shapes_[i].within(left, top, right, bottom)) continue;
      if (kept != i) shapes_[kept] = std::move(shapes_[i]);
      ++kept;
      if (i < prune_from_) ++kept_before_prune;
    }
    shapes_.resize(kept);
    prune_from_ = kept_before_prune;
    std::erase_if(window_labels_, [&](const Shape& l) { return l.within(left, top, right, bottom); });
  }

  // Too many shapes for one scene (a file of thousands of commands): the
  // screen so far becomes one snapshot; the latest `max_labels` of its
  // texts stay as labels.
  void compact(std::size_t max_labels = kMaxLabels) {
    std::vector<Shape> labels;
    for (Shape& s : shapes_) {
      if (s.kind == Shape::Kind::label || (s.kind == Shape::Kind::glyphs && s.caption)) {
        s.kind = Shape::Kind::label;
        labels.push_back(std::move(s));
      }
    }
    if (labels.size() > max_labels)
      labels.erase(labels.begin(), labels.end() - static_cast<std::ptrdiff_t>(max_labels));
    shapes_.clear();
    shapes_.push_back(snapshot(0, 0, Canvas::kWidth - 1, Canvas::kHeight - 1));
    for (Shape& l : labels) shapes_.push_back(std::move(l));
    prune_from_ = 0;
    pixels_open_ = false;
    run_open_ = false;
    kept_bytes_ = 0;
    for (const Shape& k : shapes_) kept_bytes_ += bytes_of(k);
  }

  Shape snapshot(int x0, int y0, int x1, int y1) const {
    Shape s;
    s.kind = Shape::Kind::snapshot;
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    s.raster.reserve(static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) s.raster.push_back(canvas_.at(x, y));
    return s;
  }

  // A filled rectangle, corners in any order, clipped to the screen.
  void fill(int x0, int y0, int x1, int y1, std::uint8_t colour, const std::array<std::uint8_t, 8>* pattern) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    Shape s;
    s.x0 = std::max(x0, 0);
    s.y0 = std::max(y0, 0);
    s.x1 = std::min(x1, Canvas::kWidth - 1);
    s.y1 = std::min(y1, Canvas::kHeight - 1);
    if (s.x0 > s.x1 || s.y0 > s.y1) return;
    s.colour = colour;
    if (pattern != nullptr) {
      s.kind = Shape::Kind::pattern;
      s.pattern = *pattern;
    }
    add(std::move(s));
  }

  // One pixel in `colour`; pixels one after another in one colour form one
  // shape.
  void put(int x, int y, std::uint8_t colour) {
    if (!Canvas::inside(x, y)) return;
    colour = static_cast<std::uint8_t>(colour & 15);
    canvas_.set(x, y, colour);
    if (!pixels_open_ || shapes_.back().colour != colour) {
      Shape s;
      s.kind = Shape::Kind::pixels;
      s.colour = colour;
      s.x0 = s.x1 = x;
      s.y0 = s.y1 = y;
      shapes_.push_back(std::move(s));
      kept_bytes_ += sizeof(Shape);
      run_open_ = false;
      if (shapes_.size() > kMaxShapes) {
        compact();
        return;
      }
      pixels_open_ = true;
    }
    Shape& s = shapes_.back();
    s.points.push_back(Shape::Point{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    s.x0 = std::min(s.x0, x);
    s.y0 = std::min(s.y0, y);
    s.x1 = std::max(s.x1, x);
    s.y1 = std::max(s.y1, y);
    // A vector's room grows to twice what it holds.
    kept_bytes_ += 2 * sizeof(Shape::Point);
    if (kept_bytes_ > kMaxSceneBytes) compact();
  }

  // --- drawing primitives -----------------------------------------------

  void plot(int x, int y, std::uint8_t colour) {
    if (xor_mode_) {
      put(x, y, static_cast<std::uint8_t>(canvas_.at(x, y) ^ colour));
    } else {
      put(x, y, colour);
    }
  }

  // Filled rectangle, corners inclusive, in the fill pattern: the pattern's
  // set pixels in the fill colour, the others in colour 0.
  void bar(int x0, int y0, int x1, int y1) { fill(x0, y0, x1, y1, fill_colour_, &fill_pattern_); }

  // Line with both end points, in the drawing colour and line style: one
  // pixel for each step along the longer axis, and a step along the shorter
  // one only once the true line is past the half-way point between two
  // pixels (at exactly half, the pixel stays), as the terminal draws it. A
  // thick line is three pixels across, centred on the thin one: stacked
  // vertically when the line is more wide than tall, side by side if not.
  void line(int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    bool flat = dx >= dy;
    int major = flat ? dx : dy, minor = flat ? dy : dx;
    int x = x0, y = y0, err = 0;
    for (int step = 0; step <= major; ++step) {
      if ((line_pattern_ & (0x8000u >> (static_cast<unsigned>(step) % 16))) != 0) {
        plot(x, y, draw_colour_);
        if (thickness_ == 3) {
          plot(flat ? x : x - 1, flat ? y - 1 : y, draw_colour_);
          plot(flat ? x : x + 1, flat ? y + 1 : y, draw_colour_);
        }
      }
      err += 2 * minor;
      if (err > major) {
        err -= 2 * major;
        if (flat) y += sy;
        else x += sx;
      }
      if (flat) x += sx;
      else y += sy;
    }
  }

  // Text at (x, y) in the 8x8 font, `scale` pixels per font pixel, the
  // pixels between the strokes left as they are.
  void text(int x, int y, const std::string& s, std::uint8_t colour, int scale, bool caption) {
    Shape t;
    t.kind = Shape::Kind::glyphs;
    t.origin_x = x;
    t.origin_y = y;
    t.text = s;
    t.colour = colour;
    t.scale = scale;
    t.advance = 8 * scale;
    t.caption = caption;
    if (glyph_box(t, glyphs_)) add(std::move(t));
  }

  // Top and left edges in one colour over bottom and right in another.
  void frame(int l, int t, int r, int b, std::uint8_t top_left, std::uint8_t bottom_right) {
    for (int x = l; x <= r; ++x) put(x, b, bottom_right);
    for (int y = t; y <= b; ++y) put(r, y, bottom_right);
    for (int x = l; x <= r; ++x) put(x, t, top_left);
    for (int y = t; y <= b; ++y) put(l, y, top_left);
  }

  // --- buttons -------------------------------------------------------------

  void button_style(const RipItem& item) {
    std::array<long, 15> a{};
    if (!numbers(item, std::array<std::size_t, 15>{2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6}, a)) return;
    style_.width = a[0];
    style_.height = a[1];
    style_.orientation = a[2];
    style_.flags = a[3];
    style_.bevel = std::min(a[4], 100L);
    style_.label = colour_of(a[5]);
    style_.label_shadow = colour_of(a[6]);
    style_.bright = colour_of(a[7]);
    style_.dark = colour_of(a[8]);
    style_.surface = colour_of(a[9]);
    style_.flags2 = a[11];
    style_.corner = colour_of(a[13]);
  }

  // A button covers x0 to x1 - 1 and y0 to y1 - 1: its lower right corner
  // is the first pixel past it, as a RIPscrip terminal draws it.
  void button(const RipItem& item) {
    std::array<long, 7> a{};
    if (!numbers(item, std::array<std::size_t, 7>{2, 2, 2, 2, 2, 1, 1}, a)) return;
    int x0 = static_cast<int>(a[0]), y0 = static_cast<int>(a[1]);
    int x1 = static_cast<int>(a[2]), y1 = static_cast<int>(a[3]);
    if (style_.width > 0 && style_.height > 0) {
      x1 = x0 + static_cast<int>(style_.width);
      y1 = y0 + static_cast<int>(style_.height);
    }
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    int xl = std::max(x0, x1 - 1), yl = std::max(y0, y1 - 1);

    std::string blocks = item.body.substr(12);
    std::string label;
    std::size_t first = blocks.find("<>");
    if (first != std::string::npos) {
      std::size_t second = blocks.find("<>", first + 2);
      label = blocks.substr(first + 2, second == std::string::npos ? std::string::npos : second - first - 2);
    }
    label = unquote_rip_text(label);

    const ButtonStyle& s = style_;
    if ((s.flags & kFlagPlain) != 0) fill(x0, y0, xl, yl, s.surface, nullptr);
    if ((s.flags & kFlagSunken) != 0) frame(x0 + 1, y0 + 1, xl - 1, yl - 1, s.dark, s.bright);
    if ((s.flags & kFlagChisel) != 0) {
      const ChiselInset* inset = &kChiselInsets.back();
      for (const ChiselInset& c : kChiselInsets) {
        if (y1 - y0 >= c.min_height) {
          inset = &c;
          break;
        }
      }
      int l = x0 + inset->x, t = y0 + inset->y, r = xl - inset->x, b = yl - inset->y;
      frame(l, t, r, b, s.dark, s.bright);
      frame(l + 1, t + 1, r - 1, b - 1, s.bright, s.dark);
    }
    int ox0 = x0, oy0 = y0, ox1 = xl, oy1 = yl;  // outer edges, bevel included
    if ((s.flags & kFlagBevel) != 0 && s.bevel > 0) {
      int b = static_cast<int>(s.bevel);
      ox0 -= b;
      oy0 -= b;
      ox1 += b;
      oy1 += b;
      bevel(x0, y0, xl, yl, b);
    }
    if ((s.flags & kFlagRecessed) != 0) {
      frame(ox0 - 1, oy0 - 1, ox1 + 1, oy1 + 1, 0, 0);
      frame(ox0 - 2, oy0 - 2, ox1 + 2, oy1 + 2, s.dark, s.bright);
    }
    if (label.empty()) return;

    int scale = font_size_;
    int tw = static_cast<int>(label.size()) * 8 * scale, th = 8 * scale;
    int w = x1 - x0, h = y1 - y0;
    // A label wider than its button is centred on it too, but one that would
    // start left of the screen starts at x 0, as the terminal draws it.
    int cx = std::max(x0 + (w - tw) / 2, 0), cy = y0 + (h - th) / 2;
    int lx = cx, ly = cy;
    switch (s.orientation) {
      case 0: ly = oy0 - 1 - th; break;
      case 1: lx = ox0 - 1 - tw; break;
      case 3: lx = ox1 + 2; break;
      case 4: ly = oy1 + 2; break;
      default: break;
    }
    if (s.orientation == 0 || s.orientation == 2 || s.orientation == 4) {
      int indent = (s.flags & kFlagChisel) != 0 ? 20 : 10;
      if ((s.flags2 & kFlag2LeftJustify) != 0) lx = x0 + indent;
      else if ((s.flags2 & kFlag2RightJustify) != 0) lx = xl + 1 - indent - tw;
    }
    if ((s.flags & kFlagDropshadow) != 0) text(lx + 1, ly + 1, label, s.label_shadow, scale, false);
    text(lx, ly, label, s.label, scale, true);
  }

  // A bevel `b` pixels wide around the button: top and left in the bright
  // colour, bottom and right in the dark one, meeting on diagonals drawn in
  // the corner colour.
  void bevel(int x0, int y0, int xl, int yl, int b) {
    int X0 = x0 - b, Y0 = y0 - b, X1 = xl + b, Y1 = yl + b;
    for (int y = std::max(Y0, 0); y <= std::min(Y1, Canvas::kHeight - 1); ++y) {
      bool band_row = y < y0 || y > yl;
      for (int x = std::max(X0, 0); x <= std::min(X1, Canvas::kWidth - 1); ++x) {
        // Rows beside the button touch only the left and right bands.
        if (!band_row && x >= x0 && x <= xl) x = xl + 1;
        if (x > X1 || x >= Canvas::kWidth) break;
        bool top = y<y0, bottom = y> yl, left = x<x0, right = x> xl;
        std::uint8_t c;
        if (top && left) {
          c = (x - X0 == y - Y0) ? style_.corner : style_.bright;
        } else if (top && right) {
          int ddx = X1 - x, ddy = y - Y0;
          c = ddx == ddy ? style_.corner : (ddy < ddx ? style_.bright : style_.dark);
        } else if (bottom && left) {
          int ddx = x - X0, ddy = Y1 - y;
          c = ddx == ddy ? style_.corner : (ddx < ddy ? style_.bright : style_.dark);
        } else if (bottom && right) {
          c = (x - xl == y - yl) ? style_.corner : style_.dark;
        } else {
          c = (top || left) ? style_.bright : style_.dark;
        }
        put(x, y, c);
      }
    }
  }

  // --- text window -----------------------------------------------------------

  void set_text_window(const std::array<long, 6>& a) {
    TextWindow next;
    next.x0 = static_cast<int>(a[0]);
    next.y0 = static_cast<int>(a[1]);
    next.x1 = static_cast<int>(a[2]);
    next.y1 = static_cast<int>(a[3]);
    next.wrap = a[4] == 1;
    next.size = static_cast<int>(a[5] < 5 ? a[5] : 0);
    next.visible = a[0] || a[1] || a[2] || a[3];
    const CellSize& cell = kCellSizes[static_cast<std::size_t>(next.size)];
    next.x1 = std::min(next.x1, cell.columns - 1);
    next.y1 = std::min(next.y1, cell.rows - 1);
    if (next.x0 > next.x1 || next.y0 > next.y1) next.visible = false;
    bool same = next.x0 == window_.x0 && next.y0 == window_.y0 && next.x1 == window_.x1 && next.y1 == window_.y1 &&
                next.size == window_.size;
    next.cursor = TextCursor(window_rules(next));
    if (same) {
      next.cursor.set_position(window_.cursor.row(), window_.cursor.column());
    } else {
      // The old window's text stays on the screen, out of reach of scrolls.
      shapes_.insert(shapes_.end(), window_labels_.begin(), window_labels_.end());
      window_labels_.clear();
      pixels_open_ = run_open_ = false;
    }
    window_ = next;
  }

  // A line of the file that is no command, followed by its line end.
  void text_line(const std::string& s) {
    if (!window_.visible) return;
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == kEscape && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        ControlSequence seq = read_control_sequence(bytes, i + 2);
        i = seq.end;
        if (seq.final == 'm') sgr_.apply(seq);
        continue;
      }
      tty_byte(bytes[i]);
    }
    tty_byte('\r');
    tty_byte('\n');
  }

  void tty_byte(unsigned char c) {
    TextWindow& w = window_;
    TextCursor::Step step = w.cursor.text_byte(c);
    if (long last = w.y1 - w.y0; w.cursor.row() > last) {
      w.cursor.set_position(last, w.cursor.column());
      scroll_window();
    }
    if (step != TextCursor::Step::character) return;
    const CellSize& cell = kCellSizes[static_cast<std::size_t>(w.size)];
    int x = (w.x0 + static_cast<int>(w.cursor.column())) * cell.width;
    int y = (w.y0 + static_cast<int>(w.cursor.row())) * cell.height;
    std::uint8_t fg = sgr_.shown_foreground();
    cell_glyph(x, y, cell, c, vx::ega_of_sgr(fg & 7, fg >= 8), vx::ega_of_sgr(sgr_.shown_background(), false));
    w.cursor.written();
  }

  // A character cell of the text window: the cell in the background colour,
  // then the glyph on it. Cells written one after another on a row extend
  // the same two shapes.
  void cell_glyph(int x, int y, const CellSize& cell, unsigned char c, std::uint8_t fg, std::uint8_t bg) {
    Shape f;
    f.x0 = x;
    f.y0 = y;
    f.x1 = x + cell.width - 1;
    f.y1 = y + cell.height - 1;
    f.colour = bg;
    Shape g;
    g.kind = Shape::Kind::glyphs;
    g.origin_x = x;
    g.origin_y = y;
    g.text = std::string(1, static_cast<char>(c));
    g.colour = fg;
    g.background = bg;
    g.advance = cell.width;
    glyph_box(g, glyphs_);
    bool on_screen = f.x1 < Canvas::kWidth && f.y1 < Canvas::kHeight && g.x1 < Canvas::kWidth;
    std::size_t n = shapes_.size();
    if (run_open_ && on_screen && n >= 2) {
      Shape& run_fill = shapes_[n - 2];
      Shape& run_text = shapes_[n - 1];
      if (run_fill.kind == Shape::Kind::fill && run_text.kind == Shape::Kind::glyphs && run_fill.x1 + 1 == x &&
          run_fill.y0 == y && run_fill.y1 == f.y1 && run_fill.colour == bg && run_text.colour == fg &&
          run_text.advance == cell.width) {
        draw_shape(f, canvas_, glyphs_);
        draw_shape(g, canvas_, glyphs_);
        run_fill.x1 = f.x1;
        run_text.text += g.text;
        kept_bytes_ += g.text.size();
        run_text.x1 = g.x1;
        return;
      }
    }
    if (!on_screen) {
      fill(f.x0, f.y0, f.x1, f.y1, bg, nullptr);
      if (glyph_box(g, glyphs_)) add(std::move(g));
      return;
    }
    add(std::move(f));
    add(std::move(g));
    run_open_ = true;
  }

  // Scrolls the window up one cell row; the new bottom row is blank.
  void scroll_window() {
    TextWindow& w = window_;
    const CellSize& cell = kCellSizes[static_cast<std::size_t>(w.size)];
    int left = w.x0 * cell.width, right = (w.x1 + 1) * cell.width - 1;
    int top = w.y0 * cell.height, bottom = (w.y1 + 1) * cell.height - 1;
    canvas_.scroll_up(left, top, right, bottom, cell.height);
    scrolled(left, top, std::min(right, Canvas::kWidth - 1), std::min(bottom, Canvas::kHeight - 1), cell.height);
  }

  // After the window's pixels moved up: they become one snapshot, the
  // shapes wholly inside it are dropped, and their texts move up with the
  // pixels as labels until they leave the window.
  void scrolled(int left, int top, int right, int bottom, int rows) {
    std::vector<Shape> moved;
    for (Shape& l : window_labels_) moved.push_back(std::move(l));
    std::size_t kept = prune_from_;
    for (std::size_t i = prune_from_; i < shapes_.size(); ++i) {
      Shape& s = shapes_[i];
      if (s.within(left, top, right, bottom)) {
        if (s.kind == Shape::Kind::label || (s.kind == Shape::Kind::glyphs && s.caption)) {
          s.kind = Shape::Kind::label;
          moved.push_back(std::move(s));
        }
        continue;
      }
      if (kept != i) shapes_[kept] = std::move(s);
      ++kept;
    }
    shapes_.resize(kept);
    window_labels_.clear();
    for (Shape& l : moved) {
      l.y0 -= rows;
      l.y1 -= rows;
      l.origin_y -= rows;
      if (l.y0 >= top) window_labels_.push_back(std::move(l));
    }
    if (window_labels_.size() > kMaxLabels)
      window_labels_.erase(window_labels_.begin(), window_labels_.end() - kMaxLabels);
    prune_from_ = shapes_.size();
    shapes_.push_back(snapshot(left, top, right, bottom));
    kept_bytes_ += bytes_of(shapes_.back());
    pixels_open_ = run_open_ = false;
    if (shapes_.size() > kMaxShapes || kept_bytes_ > kMaxSceneBytes) compact();
  }

  struct TextWindow {
    int x0 = 0, y0 = 0, x1 = 79, y1 = 42;
    bool wrap = true;
    int size = 0;
    bool visible = true;
    TextCursor cursor{window_rules(*this)};
  };

  // The text window's cursor: its own width, a wrap only when its flag
  // says so, carriage returns and line feeds as on a terminal.
  static CursorRules window_rules(const TextWindow& w) {
    CursorRules rules;
    rules.columns = w.x1 - w.x0 + 1;
    rules.wrap = w.wrap;
    return rules;
  }

  const Glyphs& glyphs_;
  Canvas canvas_;
  std::vector<Shape> shapes_;
  // Texts of the text window that scrolls moved out of their glyphs.
  std::vector<Shape> window_labels_;
  // Shapes before this one were looked at by the last scroll.
  std::size_t prune_from_ = 0;
  // The last shape is pixels that the next pixel of its colour may join.
  bool pixels_open_ = false;
  // The last two shapes are a run of text window cells that the next cell
  // may extend.
  bool run_open_ = false;
  // What the shapes of this scene hold (at least), and those of the scenes
  // closed.
  std::size_t kept_bytes_ = 0;
  std::size_t drawn_bytes_ = 0;
  RipRendering result_;
  std::set<std::string> unknown_seen_;
  bool started_ = false;
  bool full_ = false;

  std::uint8_t draw_colour_ = 15;
  std::uint16_t line_pattern_ = 0xFFFF;
  int thickness_ = 1;
  bool xor_mode_ = false;
  std::array<std::uint8_t, 8> fill_pattern_ = kFillPatterns[1];
  std::uint8_t fill_colour_ = 15;
  int font_size_ = 1;
  ButtonStyle style_;

  TextWindow window_;
  SgrColours sgr_;
};

}  // namespace

RipRendering render_rip(std::span<const std::uint8_t> bytes, const Glyphs& glyphs) {
  return Renderer(glyphs).run(bytes);
}

}  // namespace vxpreview
