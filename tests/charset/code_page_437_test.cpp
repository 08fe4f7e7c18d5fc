/*
 * Checks the code page 437 tables in both directions, the glyphs shown for control bytes, and the
 * UTF-8 decoder and converter built around them. Where iconv is present, the whole table is
 * compared with its answers; the other tests use chosen characters and byte sequences. Conversion
 * and display are separate mappings: a glyph such as U+263A is shown for byte 0x01 but does not
 * convert back to it.
 */
#include "charset/code_page_437.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/test_support.h"

#if !defined(_WIN32) && __has_include(<iconv.h>)
#include <iconv.h>
#define VX_HAVE_ICONV 1
#endif

namespace vx {
namespace {

#ifdef VX_HAVE_ICONV
// The C library's own converter is the independent source of the table.
TEST(CodePage437, EveryByteMapsAsTheCLibraryConverterDoes) {
  iconv_t to_unicode = iconv_open("UTF-32LE", "CP437");
  // A missing converter is excused under the emulator alone; elsewhere the assertion below fails
  // the test.
  if (to_unicode == reinterpret_cast<iconv_t>(-1) && test::under_emulator()) {
    GTEST_SKIP() << "the target's C library has no CP437 converter module under the emulator";
  }
  ASSERT_NE(to_unicode, reinterpret_cast<iconv_t>(-1));
  // iconv moves the pointers and lowers the counts it is given, so they are set up afresh for each
  // byte. Naming UTF-32LE fixes the byte order and avoids a byte order mark, so the low byte comes
  // first whatever the host.
  for (int byte = 0; byte < 256; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = 4;
    ASSERT_NE(iconv(to_unicode, &in_p, &in_left, &out_p, &out_left), static_cast<std::size_t>(-1)) << byte;
    char32_t expected = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                        static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
    EXPECT_EQ(unicode_of_cp437(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
    EXPECT_EQ(cp437_of_unicode(expected), byte) << "byte " << byte;
  }
  iconv_close(to_unicode);
}
#endif

TEST(CodePage437, CharactersWithoutAByteHaveNoBestFit) {
  EXPECT_EQ(cp437_of_unicode(U'ß'), 0xE1);
  EXPECT_EQ(cp437_of_unicode(U'φ'), 0xED);
  EXPECT_EQ(cp437_of_unicode(0xA0), 0xFF);
  EXPECT_EQ(cp437_of_unicode(U'µ'), 0xE6);
  // Look-alikes must give -1 and not a near match: Greek beta is not the sharp s at 0xE1, Greek mu
  // is not the micro sign at 0xE6, and A with a grave does not fall back to plain A.
  for (char32_t none : {U'β', U'∅', U'ø', U'μ', U'\u2126', U'À', U'☺', U'⌂', U'€'}) {
    EXPECT_EQ(cp437_of_unicode(none), -1) << static_cast<unsigned>(none);
  }
}

TEST(CodePage437, ControlBytesShowTheirPcGlyphs) {
  EXPECT_EQ(glyph_of_cp437(0x00), U' ');
  EXPECT_EQ(glyph_of_cp437(0x01), U'☺');
  EXPECT_EQ(glyph_of_cp437(0x1B), U'←');
  EXPECT_EQ(glyph_of_cp437(0x1F), U'▼');
  EXPECT_EQ(glyph_of_cp437(0x7F), U'⌂');
  EXPECT_EQ(glyph_of_cp437('A'), U'A');
  EXPECT_EQ(glyph_of_cp437(0xC4), U'─');
}

TEST(Utf8, DecodesWellFormedSequencesOnly) {
  struct Case {
    std::string bytes;
    char32_t character;
    std::size_t length;
    bool valid;
  };
  // A malformed sequence reports length 1 however many bytes it seemed to claim, so a caller can
  // step over one byte and try again at the next.
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xAB", U'ë', 2, true},
      {"\xE2\x94\x80", U'─', 3, true},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"\xC0\x80", 0, 1, false},          // overlong NUL
      {"\xE0\x80\xAF", 0, 1, false},      // overlong
      {"\xED\xA0\x80", 0, 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 1, false},  // above U+10FFFF
      {"\xC3", 0, 1, false},              // cut short
      {"\xE2\x94", 0, 1, false},          // cut short
      {"\x80", 0, 1, false},              // a lone continuation byte
      {"\xC3\x41", 0, 1, false},          // no continuation
      {"\xFF", 0, 1, false},
  };
  for (const Case& c : cases) {
    Utf8Character got = decode_utf8(c.bytes);
    EXPECT_EQ(got.valid, c.valid) << c.bytes;
    EXPECT_EQ(got.length, c.length) << c.bytes;
    // The character is compared for valid input only; encoding it again must give back the same
    // bytes, which ties append_utf8 to the decoder.
    if (c.valid) {
      EXPECT_EQ(got.character, c.character) << c.bytes;
      std::string again;
      append_utf8(again, c.character);
      EXPECT_EQ(again, c.bytes);
    }
  }
}

TEST(Utf8, ConvertsToCodePage437OneCharacterPerByte) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A valid character without a byte becomes one question mark, but malformed input gives one for
  // each byte: ED A0 80 gives three. Some literals are split because a hex escape would otherwise
  // swallow a following letter such as b or e.
  const Case cases[] = {
      {"plain ASCII \x1B[2J", "plain ASCII \x1B[2J"},
      {"Stra\xC3\x9F"
       "e \xCF\x86",
       "Stra\xE1"
       "e \xED"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},
      {"\xCE\xB2 \xE2\x82\xAC \xE2\x98\xBA", "? ? ?"},
      {"a\xC3"
       "b",
       "a?b"},                    // a lead byte without its continuation
      {"\xE2\x94", "??"},         // cut short at the end: each byte
      {"\xED\xA0\x80x", "???x"},  // a surrogate: each byte, then on
      {"\xC2\xA0", "\xFF"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    // The result fits in the same buffer because each character takes at least one byte of input
    // and gives one of output. The returned length cuts off the rest: three box characters shrink
    // from nine bytes to three.
    text.resize(utf8_to_cp437_in_place(text.data(), text.size()));
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
}  // namespace vx
