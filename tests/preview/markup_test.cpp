/*
 * Tables of input and expected HTML check the two converters to markup, one from code page 437
 * bytes and one from UTF-8 names. Both escape markup characters; control bytes become glyphs in
 * the first and U+FFFD in the second.
 */
#include "preview/markup_text.h"

#include <gtest/gtest.h>

namespace vxpreview {
namespace {

TEST(Markup, CodePage437IsShownAsItsUnicodeCharacters) {
  struct Case {
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"\xDA\xC4\xBF\xB3\xC0\xD9", "┌─┐│└┘"},
      {"\xB0\xB1\xB2\xDB\xDC\xDF", "░▒▓█▄▀"},
      {"\x82\x8A\x94\x81\xE1", "éèöüß"},
      {"\x01\x03\x0D\x1B\x7F", "☺♥♪←⌂"},  // control bytes as the glyphs a PC shows
      {std::string("\0", 1), " "},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"Tom & \"Jerry\" 'x'", "Tom &amp; &quot;Jerry&quot; &#39;x&#39;"},
  };
  for (const Case& c : cases) EXPECT_EQ(markup_of_cp437(c.bytes), c.shown) << c.bytes;
}

TEST(Markup, NamesAreUtf8WithControlsAndBadBytesReplaced) {
  struct Case {
    std::string text;
    const char* shown;
  } cases[] = {
      {"VXBULLET.ANS", "VXBULLET.ANS"},         {"Zo\xC3\xAB.msg", "Zoë.msg"},
      {"a<b>&.msg", "a&lt;b&gt;&amp;.msg"},     {"\x1B[31mred", "\xEF\xBF\xBD[31mred"},
      {"\xFF\x0A", "\xEF\xBF\xBD\xEF\xBF\xBD"}, {"\xC2\x85", "\xEF\xBF\xBD"},  // U+0085, a C1 control
  };
  // One replacement stands for one bad byte or one control character: FF 0A gives two, the two
  // bytes of U+0085 give one.
  for (const Case& c : cases) EXPECT_EQ(markup_of_utf8(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace vxpreview
