// The configuration reader fed arbitrary bytes. The settings it stores are
// checked against a plain model of the file format: text mode (CR dropped,
// Ctrl-Z ends the file), lines of at most 256 characters, ';' comments, 22
// settings by position, colour lines as numbers modulo 2^16, a UTF-16 file
// refused and a UTF-8 byte order mark taken off the first line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charset/code_page_437.h"
#include "config/config_reader.h"
#include "fuzz_check.h"
#include "platform/text_reader.h"

namespace {

// Hands out the input in small pieces, so lines cross the reader's blocks;
// at the end of the input either the end or a read error.
class ChunkedSource final : public vx::ByteSource {
 public:
  ChunkedSource(const unsigned char* data, std::size_t size, std::size_t chunk, bool error_at_end)
      : data_(data), size_(size), chunk_(chunk), error_at_end_(error_at_end) {}
  long read(unsigned char* out, std::size_t size) override {
    FUZZ_CHECK(!ended_);
    if (position_ == size_ && error_at_end_) {
      ended_ = true;
      return -1;
    }
    std::size_t n = std::min({size, chunk_, size_ - position_});
    std::memcpy(out, data_ + position_, n);
    position_ += n;
    return static_cast<long>(n);
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t chunk_;
  bool error_at_end_;
  bool ended_ = false;
  std::size_t position_ = 0;
};

struct Model {
  std::vector<std::string> settings;  // the significant lines, as stored
};

Model model_of(const unsigned char* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 26) break;
    if (data[i] != '\r') text.push_back(static_cast<char>(data[i]));
  }
  Model model;
  std::size_t at = 0;
  while (model.settings.size() < 22 && at < text.size()) {
    std::size_t take = 0;
    while (take < 256 && at + take < text.size()) {
      ++take;
      if (text[at + take - 1] == '\n') break;
    }
    std::string line = text.substr(at, take);
    at += take;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line[0] == ';') continue;
    // A NUL ends the stored value.
    model.settings.push_back(line.substr(0, line.find('\0')));
  }
  return model;
}

std::int16_t model_number(const std::string& line) {
  const char* p = line.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  const char* digits = p + (*p == '+' || *p == '-');
  std::size_t count = std::strspn(digits, "0123456789");
  if (count <= 18) {
    // strtoll reads the same syntax; its value taken modulo 2^16.
    long long v = std::strtoll(p, nullptr, 10);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long long>(v) & 0xFFFF));
  }
  unsigned long long v = 0;
  for (std::size_t i = 0; i < count; ++i) v = (v * 10 + static_cast<unsigned>(digits[i] - '0')) % 65536;
  if (*p == '-') v = (65536 - v) % 65536;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

void check_text(const char* field, const std::string& expected) {
  // At most 256 characters and the terminating zero within the field.
  FUZZ_CHECK(std::memchr(field, '\0', vx::kMaxSettingLength + 1) != nullptr);
  FUZZ_CHECK(std::strlen(field) <= vx::kMaxSettingLength);
  FUZZ_CHECK(expected == field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: the read size (1 to 7, or 0 for whole blocks), and a
  // read error in place of the end.
  std::size_t chunk = data[0] % 8 == 0 ? 4096 : data[0] % 8;
  bool error_at_end = (data[0] & 8) != 0;
  ++data;
  --size;

  ChunkedSource source(data, size, chunk, error_at_end);
  vx::TextReader reader(source);
  vx::Configuration config;
  vx::ConfigReading reading = vx::read_configuration(reader, config);
  int found = reading.settings;

  bool utf16 = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  bool utf8 = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
  FUZZ_CHECK((reading.encoding == vx::ConfigEncoding::utf16) == utf16);
  FUZZ_CHECK((reading.encoding == vx::ConfigEncoding::utf8) == utf8);
  if (utf16) {
    FUZZ_CHECK(found == 0);
    return 0;
  }
  Model model = utf8 ? model_of(data + 3, size - 3) : model_of(data, size);
  if (utf8) {
    // The header and footer, converted by the tested conversion.
    for (std::size_t n = 21; n <= 22 && n <= model.settings.size(); ++n) {
      std::string& text = model.settings[n - 1];
      if (text != "NONE") text.resize(vx::utf8_to_cp437_in_place(text.data(), text.size()));
    }
  }
  FUZZ_CHECK(found >= 0 && found <= vx::kSignificantLines);
  FUZZ_CHECK(static_cast<std::size_t>(found) == model.settings.size());
  for (int n = 1; n < found; ++n) {
    FUZZ_CHECK(reading.lines[static_cast<std::size_t>(n - 1)] >= 1);
    FUZZ_CHECK(reading.lines[static_cast<std::size_t>(n)] >= reading.lines[static_cast<std::size_t>(n - 1)]);
  }

  const char* texts[] = {config.ansi_path, config.text_path, config.rip_path, config.screen_header,
                         config.screen_footer};
  const int positions[] = {1, 2, 3, 21, 22};
  for (int i = 0; i < 5; ++i) {
    std::size_t n = static_cast<std::size_t>(positions[i]);
    check_text(texts[i], n <= model.settings.size() ? model.settings[n - 1] : std::string());
  }
  for (std::size_t n = 4; n <= 20; ++n) {
    std::int16_t expected = n <= model.settings.size() ? model_number(model.settings[n - 1]) : 0;
    FUZZ_CHECK(config.colours.entries[n - 4] == expected);
  }
  return 0;
}
