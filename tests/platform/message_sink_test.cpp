/*
 * Checks that MessageSink puts a message together in full, program name first and line feed last,
 * hands it to its OutputTarget in one write and returns that target's error.
 */
#include "platform/message_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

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
  int error = 0;
};

TEST(MessageSink, EachMessageIsOneWriteOfProgramTextAndLineFeed) {
  Writes target;
  MessageSink sink("vxscores", target);
  EXPECT_EQ(sink.say("VEXO.SCR: cannot open: No such file or directory"), 0);
  EXPECT_EQ(sink.usage_error("--csv and --json exclude each other"), kExitUsage);
  ASSERT_EQ(target.writes.size(), 2u);
  EXPECT_EQ(target.writes[0], "vxscores: VEXO.SCR: cannot open: No such file or directory\n");
  // The hint belongs to the same write as the error, so other output cannot come between the two
  // lines.
  EXPECT_EQ(target.writes[1],
            "vxscores: --csv and --json exclude each other\n"
            "Try 'vxscores --help' for more information.\n");
}

TEST(MessageSink, AFailedWriteGivesItsError) {
  Writes target;
  target.error = ENOSPC;
  EXPECT_EQ(MessageSink("vxbullet", target).say("x"), ENOSPC);

  // A stream with badbit set refuses output without giving an errno value, so EIO stands for the
  // failure.
  std::ostringstream closed;
  closed.setstate(std::ios::badbit);
  StreamTarget stream(closed);
  EXPECT_EQ(MessageSink("vxpreview", stream).say("x"), EIO);
}

}  // namespace
}  // namespace vx
