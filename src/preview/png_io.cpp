#include "preview/png_io.h"

#include <png.h>

#include <csetjmp>

#include <string_view>
#include <vector>

#include "preview/input_file.h"
#include "preview/output_file.h"

namespace vxpreview {

namespace {

// The PNG's bytes as libpng hands them over.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng's reason for failing, kept for the message.
void keep_error(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// The libpng calls, apart from anything with a destructor, so that a
// failure's long jump skips none. `packed` holds one row of two pixels a
// byte.
bool encode_rows(png_structp png, png_infop info, int width, int height, const std::uint8_t* pixels,
                 std::uint8_t* packed) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < 16; ++i) palette[i] = {kEgaPalette[i].r, kEgaPalette[i].g, kEgaPalette[i].b};
  png_set_PLTE(png, info, palette, 16);
  // Rows unfiltered: on these pictures of few colours in long runs every
  // filter gives a larger file (the examples' ANSI screen at level 9:
  // 11,476 bytes unfiltered, 13,137 with a filter chosen per row). zlib's
  // level 7: level 9 takes five times as long for 4 % less (12,011 bytes).
  png_set_compression_level(png, 7);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  auto w = static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; x += 2) {
      std::uint8_t right = x + 1 < w ? row[x + 1] : 0;
      packed[x / 2] = static_cast<std::uint8_t>((row[x] & 15) << 4 | (right & 15));
    }
    png_write_row(png, packed);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

vx::Status encode_png(int width, int height, std::span<const std::uint8_t> pixels, std::vector<std::uint8_t>& encoded) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return vx::Status::failure("cannot encode PNG: no picture");
  std::string reason = "out of memory";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, keep_error, ignore_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return vx::Status::failure("cannot encode PNG: " + reason);
  }
  encoded.clear();
  png_set_write_fn(png, &encoded, append_bytes, no_flush);
  std::vector<std::uint8_t> packed((static_cast<std::size_t>(width) + 1) / 2);
  bool done = encode_rows(png, info, width, height, pixels.data(), packed.data());
  png_destroy_write_struct(&png, &info);
  if (!done) return vx::Status::failure("cannot encode PNG: " + reason);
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
