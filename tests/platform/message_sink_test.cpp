/*
 * Checks that a message reaches its target as a single write, prefixed with the program name and
 * with control bytes made visible. A fake target records what it is given and returns a chosen
 * errno, so the tests can compare exact text, count writes and see how a failure comes back to the
 * caller. The last test joins both halves by sending hostile values through the sink and comparing
 * the result with their quoted form.
 */
#include "platform/message_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/hostile_values.h"

namespace vx {
namespace {

// Keeps each write apart, to see that a message is one.
class Writes final : public OutputTarget {
 public:
  int write_all(const char* data, std::size_t size) override {
    writes.emplace_back(data, size);
    return error;
  }
  std::vector<std::string> writes;
  // Returned by write_all, which records the bytes even when this is not 0.
  int error = 0;
};

TEST(MessageSink, EachMessageIsOneWriteOfProgramTextAndLineFeed) {
  Writes target;
  MessageSink sink("vxscores", target);
  EXPECT_EQ(sink.say("VEXO.SCR: cannot open: No such file or directory"), 0);
  constexpr std::string_view help =
      "Usage: vxscores [FILE...]\n"
      "  or:  vxscores --make OUT\n"
      "Show score files.\n"
      "Usage: not a usage line after the first text\n";
  // Only the leading usage lines of the help are copied: copying stops at "Show score files.", so
  // the later line that also starts with "Usage:" is left out.
  EXPECT_EQ(sink.usage_error("--csv and --json exclude each other", help), kExitUsage);
  ASSERT_EQ(target.writes.size(), 2u);
  EXPECT_EQ(target.writes[0], "vxscores: VEXO.SCR: cannot open: No such file or directory\n");
  EXPECT_EQ(target.writes[1],
            "vxscores: --csv and --json exclude each other\n"
            "Usage: vxscores [FILE...]\n"
            "  or:  vxscores --make OUT\n"
            "Try 'vxscores --help' for more information.\n");
}

TEST(MessageSink, AFailedWriteGivesItsError) {
  Writes target;
  target.error = ENOSPC;
  EXPECT_EQ(MessageSink("vxbullet", target).say("x"), ENOSPC);

  std::ostringstream closed;
  // A stream gives no errno of its own, so its failure comes back as EIO.
  closed.setstate(std::ios::badbit);
  StreamTarget stream(closed);
  EXPECT_EQ(MessageSink("vxpreview", stream).say("x"), EIO);
}

TEST(QuoteControls, EachC0DelAndC1ByteIsShownAsTwoLowerCaseHexDigits) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string text(1, static_cast<char>(byte));
    bool control = byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    EXPECT_EQ(quote_controls(text), control ? std::string(escaped) : text) << byte;
  }
  // The length is given because a plain literal would end at the null byte, leaving just "a".
  EXPECT_EQ(quote_controls(std::string("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(quote_controls("\x1B"), "\\x1b");
}

// Every way a message leaves the sink quotes the whole of its text.
TEST(QuoteControls, EveryMessageOfTheSinkShowsValuesQuoted) {
  for (const test::HostileValue& value : test::kHostileValues) {
    SCOPED_TRACE(value.shown);
    Writes target;
    MessageSink sink("vxscores", target);
    sink.say(value.raw + ": cannot open");
    // Two lines, each with its own program prefix, still make one write.
    sink.say_lines({"first " + value.raw, value.raw + " second"});
    sink.usage_error("unknown option '" + value.raw + "'", "");
    ASSERT_EQ(target.writes.size(), 3u);
    EXPECT_EQ(target.writes[0], "vxscores: " + value.shown + ": cannot open\n");
    EXPECT_EQ(target.writes[1], "vxscores: first " + value.shown + "\nvxscores: " + value.shown + " second\n");
    EXPECT_EQ(target.writes[2],
              "vxscores: unknown option '" + value.shown + "'\nTry 'vxscores --help' for more information.\n");
    EXPECT_EQ(message_line("vxbullet", value.raw), "vxbullet: " + value.shown + "\n");
  }
}

}  // namespace
}  // namespace vx
