/*
 * Tests a stream that wraps a base GInputStream and stops after a given number of bytes. The bound
 * counts from the base's current position, so bytes the base has already skipped are not counted.
 * Closing the wrapper also closes the base.
 */
#include "shell/bounded_input_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/gobject_holders.h"

namespace tc::shell {
namespace {

std::string read_to_end(GInputStream* stream) {
  std::string out;
  char buffer[3];  // small reads cross the limit mid-buffer
  for (;;) {
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    // A read of 0 means the end was reached and -1 means an error, and both end the loop.
    if (n <= 0) break;
    out.append(buffer, std::size_t(n));
  }
  return out;
}

TEST(BoundedInputStream, StopsAfterTheLimitAndClosesTheBase) {
  struct Case { guint64 skip, limit; std::string want; };
  // The skip moves the base first. {8, 10} asks for more than remains and gets only "89", while a
  // limit of 0 gives nothing.
  const Case cases[] = {{0, 4, "0123"}, {3, 5, "34567"}, {8, 10, "89"}, {0, 0, ""}, {0, 100, "0123456789"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto base = ObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_data("0123456789", 10, nullptr));
    g_input_stream_skip(base.get(), c.skip, nullptr, nullptr);
    auto bounded = ObjectRef<GInputStream>::adopt(new_bounded_input_stream(base.get(), c.limit));
    EXPECT_EQ(read_to_end(bounded.get()), c.want);
    EXPECT_TRUE(g_input_stream_close(bounded.get(), nullptr, nullptr));
    // Closing the bounded stream must also close the base it wraps.
    EXPECT_TRUE(g_input_stream_is_closed(base.get()));
  }
}

}  // namespace
}  // namespace tc::shell
