#include "shell/memory_answer_stream.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/gobject_holders.h"

namespace tc::shell {
namespace {

// Reads the stream to its end the way WebKit reads a scheme response: 8 KiB
// asked at a time, each read started from the previous one's callback.
struct Reader {
  GInputStream* stream;
  char buffer[8192];
  std::string out;
  std::vector<gssize> reads;
  std::vector<std::string>* events = nullptr;
  bool done = false;

  void next() {
    g_input_stream_read_async(
        stream, buffer, sizeof buffer, G_PRIORITY_HIGH_IDLE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* self = static_cast<Reader*>(data);
          gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
          self->reads.push_back(n);
          if (self->events) self->events->push_back("read");
          if (n <= 0) {
            self->done = true;
            return;
          }
          self->out.append(self->buffer, std::size_t(n));
          self->next();
        },
        this);
  }
};

TEST(MemoryAnswerStream, HandsOutEveryByteInReadsThatFitASmallMessage) {
  for (gsize size : {gsize(0), gsize(1), kMemoryAnswerChunk, kMemoryAnswerChunk + 1,
                     3 * kMemoryAnswerChunk + 5, gsize(100000)}) {
    SCOPED_TRACE(size);
    std::string want(size, '\0');
    for (gsize i = 0; i < size; ++i) want[i] = char('a' + i % 23);
    BytesPtr bytes(g_bytes_new(want.data(), want.size()));
    auto stream = ObjectRef<GInputStream>::adopt(new_memory_answer_stream(bytes.get()));
    Reader reader{stream.get()};
    reader.next();
    while (!reader.done) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(reader.out, want);
    EXPECT_EQ(reader.reads.size(), (size + kMemoryAnswerChunk - 1) / kMemoryAnswerChunk + 1);
    for (gssize n : reader.reads) EXPECT_LE(gsize(n), kMemoryAnswerChunk);
  }
}

// A larger answer goes out in reads as large as asked, from its first byte:
// the web process's cost grows with the square of the number of reads.
TEST(MemoryAnswerStream, HandsOutALargeAnswerInReadsAsLargeAsAsked) {
  for (gsize size : {kMemoryAnswerSmallReads, kMemoryAnswerSmallReads + 1}) {
    SCOPED_TRACE(size);
    std::string want(size, '\0');
    for (gsize i = 0; i < size; ++i) want[i] = char(i % 251);
    BytesPtr bytes(g_bytes_new(want.data(), want.size()));
    auto stream = ObjectRef<GInputStream>::adopt(new_memory_answer_stream(bytes.get()));
    Reader reader{stream.get()};
    reader.next();
    while (!reader.done) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(reader.out, want);
    const gsize read = size > kMemoryAnswerSmallReads ? sizeof reader.buffer : kMemoryAnswerChunk;
    EXPECT_EQ(reader.reads.size(), (size + read - 1) / read + 1);
    EXPECT_EQ(gsize(reader.reads.front()), read);
  }
}

// WebKit asks at G_PRIORITY_HIGH_IDLE, above the redraw: a redraw that falls
// due during a long answer must run before the next chunk, not after the last.
TEST(MemoryAnswerStream, LetsADueRedrawRunBeforeTheNextChunk) {
  std::string want(4 * kMemoryAnswerChunk, 'x');
  BytesPtr bytes(g_bytes_new(want.data(), want.size()));
  auto stream = ObjectRef<GInputStream>::adopt(new_memory_answer_stream(bytes.get()));
  std::vector<std::string> events;
  Reader reader{stream.get()};
  reader.events = &events;
  reader.next();
  g_main_context_iteration(nullptr, TRUE);  // the first chunk, which asks for the second
  g_idle_add_full(GDK_PRIORITY_REDRAW, [](gpointer data) {
    static_cast<std::vector<std::string>*>(data)->push_back("redraw");
    return G_SOURCE_REMOVE;
  }, &events, nullptr);
  while (!reader.done) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(reader.out, want);
  const std::vector<std::string> expected{"read", "redraw", "read", "read", "read", "read"};
  EXPECT_EQ(events, expected);
}

TEST(MemoryAnswerStream, ReadsAtOnceAndStopsWhenCancelled) {
  BytesPtr bytes(g_bytes_new_static("0123456789", 10));
  auto stream = ObjectRef<GInputStream>::adopt(new_memory_answer_stream(bytes.get()));
  char buffer[16];
  EXPECT_EQ(g_input_stream_read(stream.get(), buffer, 4, nullptr, nullptr), 4);
  auto cancellable = ObjectRef<GCancellable>::adopt(g_cancellable_new());
  g_cancellable_cancel(cancellable.get());
  GError* raw = nullptr;
  EXPECT_EQ(g_input_stream_read(stream.get(), buffer, sizeof buffer, cancellable.get(), &raw), -1);
  ErrorPtr error(raw);
  EXPECT_TRUE(g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED));
  EXPECT_EQ(g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr), 6);
  EXPECT_EQ(std::string(buffer, 6), "456789");
}

}  // namespace
}  // namespace tc::shell
