#include "preview/png_io.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vxpreview {

namespace {

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// Removes what a failed write left, unless the path is no regular file (a
// device such as /dev/full).
void remove_partial(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

}  // namespace

std::string write_png(const std::string& path, const RgbImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
    std::string reason = png.message;
    png_image_free(&png);
    return "cannot encode PNG: " + reason;
  }
  std::vector<std::uint8_t> encoded(size);
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
    std::string reason = png.message;
    png_image_free(&png);
    return "cannot encode PNG: " + reason;
  }
  encoded.resize(size);

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return system_error("cannot open for writing");
  std::string error;
  if (std::fwrite(encoded.data(), 1, encoded.size(), file) != encoded.size()) {
    error = system_error("cannot write");
  }
  if (error.empty() && std::fflush(file) != 0) error = system_error("cannot write");
  if (std::fclose(file) != 0 && error.empty()) error = system_error("cannot close");
  if (!error.empty()) remove_partial(path);
  return error;
}

std::optional<RgbImage> decode_png(std::span<const std::uint8_t> bytes, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = std::string("not a PNG: ") + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGB;
  RgbImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    error = std::string("cannot decode PNG: ") + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

std::optional<RgbImage> read_png(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = system_error(path);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[65536];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + n);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = system_error(path);
    return std::nullopt;
  }
  return decode_png(bytes, error);
}

}  // namespace vxpreview
