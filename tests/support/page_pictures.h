// The pictures of a vxpreview web page: each text or ANSI screen is in the
// page as its PNG, the base64 text of an <img>'s data: URL. Tests that
// must know which file a page shows compare those with the PNG that
// vxpreview draws of each candidate file.
#pragma once

#include <string>
#include <vector>

namespace vx::test {

inline std::string base64_of(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 2]));
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// The base64 text of each picture of `page`, in order.
inline std::vector<std::string> page_pictures(const std::string& page) {
  const std::string src = "src=\"data:image/png;base64,";
  std::vector<std::string> pictures;
  for (std::size_t at = page.find(src); at != std::string::npos; at = page.find(src, at + 1)) {
    std::size_t from = at + src.size();
    pictures.push_back(page.substr(from, page.find('"', from) - from));
  }
  return pictures;
}

}  // namespace vx::test
