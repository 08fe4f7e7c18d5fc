/*
 * Builds the per-screen name in one copy over the path, with the digit either replacing each '#'
 * of the file name or inserted at a place found beforehand; directories are copied unchanged.
 */
#include "config/split_names.h"

#include <cstring>

namespace vx {

namespace {

bool is_separator(char c) {
#ifdef _WIN32
  if (c == '\\') return true;
#endif
  return c == '/';
}

}  // namespace

SplitName split_name(const char* path, int number) {
  SplitName name;
  const char digit = static_cast<char>('0' + number);
  std::size_t length = std::strlen(path);
  if (length > kMaxSettingLength) length = kMaxSettingLength;

  std::size_t file_start = length;
  while (file_start > 0 && !is_separator(path[file_start - 1])) --file_start;
  if (file_start == length) {
    std::memcpy(name.text, path, length);
    return name;
  }
  const char* hash = static_cast<const char*>(std::memchr(path + file_start, '#', length - file_start));

  // Where the digit goes when the file name has no '#'.
  std::size_t insert_at = length;
  if (hash == nullptr) {
    // Stopping before the first character keeps the leading dot of ".hidden" from counting as the
    // start of an extension.
    for (std::size_t i = length; i > file_start + 1; --i) {
      if (path[i - 1] == '.') {
        insert_at = i - 1;
        break;
      }
    }
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (hash == nullptr && i == insert_at) name.text[out++] = digit;
    name.text[out++] = hash != nullptr && i >= file_start && path[i] == '#' ? digit : path[i];
  }
  // The loop never reaches i == length, so a digit that belongs at the very end is added here:
  // "SCREEN" gives "SCREEN1".
  if (hash == nullptr && insert_at == length) name.text[out++] = digit;
  name.text[out] = '\0';
  return name;
}

}  // namespace vx
