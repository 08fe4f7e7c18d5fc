#include "preview/png_io.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <string_view>
#include <vector>

#include "preview/input_file.h"
#include "preview/output_file.h"

namespace vxpreview {

namespace {

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG's chunk: length, type, data and the CRC of type and data.
void append_chunk(std::vector<std::uint8_t>& out, const char* type, std::span<const std::uint8_t> data) {
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t from = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  append_u32(out, static_cast<std::uint32_t>(crc32(0L, out.data() + from, static_cast<uInt>(out.size() - from))));
}

// The deflate search. These pictures are long runs of one colour and glyph
// rows that repeat, so what pays is a match as long as a match can be
// (258) and a long chain of earlier places to look for it; zlib's level 9
// looks eight times as far, for under 1 % less on the examples' pictures
// and three times the time (ANSI screen: 11,359 bytes in 35 ms against
// 11,523 in 8.6 ms; level 7, the setting before, 11,946 in 5.9 ms).
constexpr int kGoodLength = 8, kMaxLazy = 258, kNiceLength = 258, kMaxChain = 512;

}  // namespace

vx::Status encode_png(int width, int height, std::span<const std::uint8_t> pixels, std::vector<std::uint8_t>& encoded) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return vx::Status::failure("cannot encode PNG: no picture");
  // The palette holds the colours the picture uses, in EGA order, and the
  // pixels take the fewest bits that number them: 1 for two colours (a
  // plain text screen), 2 for four, 4 for up to sixteen.
  std::array<bool, 16> used{};
  for (std::uint8_t p : pixels) used[p & 15] = true;
  std::array<std::uint8_t, 16> index{};
  std::vector<std::uint8_t> palette;
  for (std::size_t c = 0; c < 16; ++c) {
    if (!used[c]) continue;
    index[c] = static_cast<std::uint8_t>(palette.size() / 3);
    palette.insert(palette.end(), {kEgaPalette[c].r, kEgaPalette[c].g, kEgaPalette[c].b});
  }
  std::size_t colours = palette.size() / 3;
  int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : 4;

  // Each row: filter type 0 (none), then the pixels packed from the most
  // significant bit. Filters only made these pictures larger (the ANSI
  // screen at level 9: 11,476 bytes unfiltered, 13,137 with a filter chosen
  // per row).
  auto w = static_cast<std::size_t>(width);
  std::size_t stride = (w * static_cast<std::size_t>(depth) + 7) / 8;
  std::vector<std::uint8_t> rows((stride + 1) * static_cast<std::size_t>(height), 0);
  int per_byte = 8 / depth;
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const std::uint8_t* in = pixels.data() + y * w;
    std::uint8_t* out = rows.data() + y * (stride + 1) + 1;
    for (std::size_t x = 0; x < w; ++x) {
      int shift = 8 - depth * (static_cast<int>(x % static_cast<std::size_t>(per_byte)) + 1);
      out[x / static_cast<std::size_t>(per_byte)] |= static_cast<std::uint8_t>(index[in[x] & 15] << shift);
    }
  }

  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return vx::Status::failure("cannot encode PNG: out of memory");
  deflateTune(&z, kGoodLength, kMaxLazy, kNiceLength, kMaxChain);
  std::vector<std::uint8_t> compressed(deflateBound(&z, static_cast<uLong>(rows.size())));
  z.next_in = rows.data();
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = compressed.data();
  z.avail_out = static_cast<uInt>(compressed.size());
  int result = deflate(&z, Z_FINISH);
  compressed.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) return vx::Status::failure("cannot encode PNG: the pixels did not compress");

  std::vector<std::uint8_t> header;
  append_u32(header, static_cast<std::uint32_t>(width));
  append_u32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {static_cast<std::uint8_t>(depth), 3, 0, 0, 0});  // palette, deflate, no interlace

  encoded.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  append_chunk(encoded, "IHDR", header);
  append_chunk(encoded, "PLTE", palette);
  append_chunk(encoded, "IDAT", compressed);
  append_chunk(encoded, "IEND", {});
  return {};
}

vx::Status write_png(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> encoded;
  if (vx::Status made = encode_png(width, height, pixels, encoded); !made)
    return vx::Status::failure(path + ": " + made.message());
  // Beside its place first, as pages are: a failed write keeps the old
  // picture.
  return write_file_whole(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

vx::Status decode_png(std::span<const std::uint8_t> bytes, RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    vx::Status failed = vx::Status::failure(std::string("not a PNG: ") + png.message);
    png_image_free(&png);
    return failed;
  }
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    vx::Status failed = vx::Status::failure(std::string("cannot decode PNG: ") + png.message);
    png_image_free(&png);
    return failed;
  }
  return {};
}

vx::Status read_png(const std::string& path, RgbImage& image) {
  std::vector<std::uint8_t> bytes;
  if (vx::Status read = read_input_file(path, bytes); !read) return read;
  return decode_png(bytes, image);
}

}  // namespace vxpreview
