/*
 * Exercises a buffered text stream that turns line feeds into CR LF and hands its bytes to a
 * target on flush. An in-memory target counts writes and can be made to fail, which shows when
 * output leaves the buffer and that the first error sticks.
 */
#include "platform/output_stream.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files/memory_files.h"

namespace vx {
namespace {

TEST(TextOutputStream, WritesEveryLineFeedAsCrLf) {
  StringTarget target;
  TextOutputStream out(&target);
  out.put("a\nb");
  out.put_char('\n');
  out.put_repeated('\n', 2);
  EXPECT_EQ(out.flush(), 0);
  EXPECT_EQ(target.data, "a\r\nb\r\n\r\n\r\n");
}

TEST(TextOutputStream, SendsAScreenFileInOneWrite) {
  StringTarget target;
  TextOutputStream out(&target);
  for (int i = 0; i < 200; ++i) out.put("a line of about forty characters......\n");
  out.flush();
  EXPECT_EQ(target.writes, 1);
  // Each line is 39 bytes with its line feed and 40 once that becomes CR LF, so 8000 arrive.
  EXPECT_EQ(target.data.size(), 200u * 40u);
}

TEST(TextOutputStream, ASplitCrLfPairStaysInOrderAcrossAFullBuffer) {
  StringTarget target;
  TextOutputStream out(&target);
  out.put_repeated('x', TextOutputStream::kBufferSize - 1);
  // The CR takes the last free byte of the buffer and the LF no longer fits.
  out.put_char('\n');
  out.flush();
  ASSERT_EQ(target.data.size(), TextOutputStream::kBufferSize + 1);
  EXPECT_EQ(target.data.substr(TextOutputStream::kBufferSize - 1), "\r\n");
}

TEST(TextOutputStream, KeepsTheFirstErrorAndDropsLaterOutput) {
  StringTarget target;
  target.fail_with = ENOSPC;
  TextOutputStream out(&target);
  out.put("lost\n");
  EXPECT_EQ(out.flush(), ENOSPC);
  target.fail_with = 0;
  out.put("after\n");
  EXPECT_EQ(out.flush(), ENOSPC);
  EXPECT_EQ(out.error(), ENOSPC);
  EXPECT_EQ(target.data, "");
}

TEST(TextOutputStream, WithoutATargetItHoldsOneBufferAndNothingIsLostSilently) {
  TextOutputStream stream;
  stream.put_repeated('x', TextOutputStream::kBufferSize);
  EXPECT_EQ(stream.flush(), 0) << "nothing to hand over yet";
  EXPECT_EQ(stream.error(), 0);
  StringTarget target;
  stream.attach(&target);
  EXPECT_EQ(stream.flush(), 0);
  EXPECT_EQ(target.data.size(), TextOutputStream::kBufferSize);

  TextOutputStream overfull;
  // One byte more than fits, with nowhere to send it, sets the error before any flush; attaching a
  // target later does not deliver even the part that fitted.
  overfull.put_repeated('y', TextOutputStream::kBufferSize + 1);
  EXPECT_EQ(overfull.error(), ENOBUFS);
  StringTarget never;
  overfull.attach(&never);
  EXPECT_EQ(overfull.flush(), ENOBUFS);
  EXPECT_EQ(never.data, "");
}

}  // namespace
}  // namespace vx
