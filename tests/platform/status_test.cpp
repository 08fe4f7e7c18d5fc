/*
 * Checks the message a Status gives for success, for a named failure with and without an errno
 * value, and for a bare system error.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace vx {
namespace {

TEST(Status, MessageJoinsWhatAndTheSystemsReason) {
  EXPECT_TRUE(Status().ok());
  EXPECT_EQ(Status().message(), "");
  Status with_both = Status::failure("scores.csv", ENOENT);
  EXPECT_FALSE(with_both.ok());
  // strerror supplies the expected reason because its wording differs between C libraries.
  EXPECT_EQ(with_both.message(), std::string("scores.csv: ") + std::strerror(ENOENT));
  EXPECT_EQ(Status::failure("line 3: not a number").message(), "line 3: not a number");
  EXPECT_EQ(Status::system_error(ENOSPC).message(), std::strerror(ENOSPC));
  EXPECT_EQ(Status::system_error(ENOSPC).error(), ENOSPC);
}

}  // namespace
}  // namespace vx
