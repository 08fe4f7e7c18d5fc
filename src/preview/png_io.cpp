#include "preview/png_io.h"

#include <png.h>

#include <string_view>
#include <vector>

#include "preview/input_file.h"
#include "preview/output_file.h"

namespace vxpreview {

namespace {

// Encodes the picture into `encoded`; false with libpng's reason in `png`.
bool encode(png_image& png, const RgbImage& image, std::vector<std::uint8_t>& encoded) {
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) return false;
  encoded.resize(size);
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, image.rgb.data(), 0, nullptr)) return false;
  encoded.resize(size);
  return true;
}

}  // namespace

vx::Status write_png(const std::string& path, const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> encoded;
  if (!encode(png, image, encoded)) {
    std::string reason = png.message;
    png_image_free(&png);
    return vx::Status::failure(path + ": cannot encode PNG: " + reason);
  }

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
