#include "charset/ascii_case.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(AsciiCase, EndingsMatchInEitherCaseOfAsciiLettersOnly) {
  struct Case {
    const char* text;
    const char* ending;
    bool matches;
  } const cases[] = {
      {"vexo.ans", ".ans", true},
      {"VEXO.ANS", ".ans", true},
      {"vexo.AnS", ".aNs", true},
      {".ans", ".ans", true},  // the ending is all of it
      {"ans", ".ans", false},  // shorter than the ending
      {"vexo.ans.bak", ".ans", false},
      {"vexo.an", ".ans", false},
      {"vexo", "", false},  // an empty ending is none
      {"", "", false},
      {"vexo.\x8E", ".\x84", false},  // code page 437's A and a umlaut do not fold
      {"vexo.@", ".`", false},        // the bytes beside the letters stay apart
      {"vexo.[", ".{", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ends_with_ignoring_case(c.text, c.ending), c.matches) << c.text << " / " << c.ending;
  }
}

TEST(AsciiCase, EqualNamesDifferOnlyInTheCaseOfAsciiLetters) {
  EXPECT_TRUE(equal_ignoring_case("VALLTIME.DAT", "valltime.dat"));
  EXPECT_TRUE(equal_ignoring_case("", ""));
  EXPECT_FALSE(equal_ignoring_case("NONE", "NONE "));
  EXPECT_TRUE(equal_ignoring_case("az", "AZ"));  // both ends of the letters
  EXPECT_FALSE(equal_ignoring_case("@", "`"));
}

}  // namespace
}  // namespace vx
