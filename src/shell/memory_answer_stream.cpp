#include "shell/memory_answer_stream.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cstring>

namespace {

// Below GTK's redraw: a frame that the web process has sent is drawn before
// the next chunk of a long answer goes out.
constexpr int kReadPriority = GDK_PRIORITY_REDRAW + 1;

struct TcMemoryAnswerStream {
  GInputStream parent;
  GBytes* bytes;
  gsize at;
};

struct TcMemoryAnswerStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(TcMemoryAnswerStream, tc_memory_answer_stream, G_TYPE_INPUT_STREAM)

TcMemoryAnswerStream* self_of(gpointer p) { return reinterpret_cast<TcMemoryAnswerStream*>(p); }

gssize answer_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                   GError** error) {
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  auto* self = self_of(stream);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(self->bytes, &size));
  if (size <= tc::shell::kMemoryAnswerSmallReads) count = std::min(count, tc::shell::kMemoryAnswerChunk);
  gsize n = std::min(count, size - self->at);
  if (n) std::memcpy(buffer, data + self->at, n);
  self->at += n;
  return gssize(n);
}

// A read never blocks, so it is done at once; GTask delivers the result from
// the main loop at the task's priority (it was returned in the iteration that
// made it). GInputStream's default would run each read on a worker thread.
void answer_read_async(GInputStream* stream, void* buffer, gsize count, int io_priority,
                       GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
  GTask* task = g_task_new(stream, cancellable, callback, data);
  g_task_set_source_tag(task, reinterpret_cast<gpointer>(answer_read_async));
  g_task_set_priority(task, std::max(io_priority, kReadPriority));
  GError* error = nullptr;
  gssize n = answer_read(stream, buffer, count, cancellable, &error);
  if (n < 0)
    g_task_return_error(task, error);
  else
    g_task_return_int(task, n);
  g_object_unref(task);
}

gssize answer_read_finish(GInputStream*, GAsyncResult* result, GError** error) {
  return g_task_propagate_int(G_TASK(result), error);
}

void answer_finalize(GObject* object) {
  g_bytes_unref(self_of(object)->bytes);
  G_OBJECT_CLASS(tc_memory_answer_stream_parent_class)->finalize(object);
}

void tc_memory_answer_stream_class_init(TcMemoryAnswerStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = answer_finalize;
  auto* stream_class = G_INPUT_STREAM_CLASS(klass);
  stream_class->read_fn = answer_read;
  stream_class->read_async = answer_read_async;
  stream_class->read_finish = answer_read_finish;
}

void tc_memory_answer_stream_init(TcMemoryAnswerStream* self) {
  self->bytes = nullptr;
  self->at = 0;
}

}  // namespace

namespace tc::shell {

GInputStream* new_memory_answer_stream(GBytes* bytes) {
  g_return_val_if_fail(bytes, nullptr);
  auto* self = self_of(g_object_new(tc_memory_answer_stream_get_type(), nullptr));
  self->bytes = g_bytes_ref(bytes);
  return G_INPUT_STREAM(self);
}

}  // namespace tc::shell
