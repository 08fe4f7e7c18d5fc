#include "preview/png_io.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "preview/input_file.h"

namespace vxpreview {

namespace {

// Removes what a failed write left, unless the path is no regular file (a
// device such as /dev/full).
void remove_partial(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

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

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return vx::Status::failure(path + ": cannot open for writing", errno);
  vx::Status written;
  if (std::fwrite(encoded.data(), 1, encoded.size(), file) != encoded.size() || std::fflush(file) != 0)
    written = vx::Status::failure(path + ": cannot write", errno);
  if (std::fclose(file) != 0 && written.ok()) written = vx::Status::failure(path + ": cannot close", errno);
  if (!written.ok()) remove_partial(path);
  return written;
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
