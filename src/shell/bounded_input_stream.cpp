/*
 * Wraps another GInputStream so that reading stops after a byte limit. Each read asks the base for
 * no more than the remaining count, and the count drops by what the base returned. Once the count
 * is zero, a read returns 0 and ends the stream without touching the base. The wrapper holds a
 * reference to the base from creation until dispose, and closing the wrapper closes the base.
 */
#include "shell/bounded_input_stream.h"

#include <algorithm>

namespace {

struct TcBoundedInputStream {
  GInputStream parent;
  GInputStream* base;
  guint64 remaining;
};

struct TcBoundedInputStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(TcBoundedInputStream, tc_bounded_input_stream, G_TYPE_INPUT_STREAM)

TcBoundedInputStream* self_of(gpointer p) { return reinterpret_cast<TcBoundedInputStream*>(p); }

gssize bounded_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable,
                    GError** error) {
  auto* self = self_of(stream);
  // With remaining 10 and count 8192, n is 10; after the base returns 10 bytes, the next read
  // returns 0.
  gsize n = static_cast<gsize>(std::min<guint64>(count, self->remaining));
  if (n == 0) return 0;
  gssize got = g_input_stream_read(self->base, buffer, n, cancellable, error);
  // An error (-1) or the base's own end (0) leaves the count as it was; a short read leaves the
  // rest for later reads.
  if (got > 0) self->remaining -= static_cast<guint64>(got);
  return got;
}

gboolean bounded_close(GInputStream* stream, GCancellable* cancellable, GError** error) {
  auto* base = self_of(stream)->base;
  // The base is null only after dispose cleared it, so there is nothing left to close.
  return base ? g_input_stream_close(base, cancellable, error) : TRUE;
}

void bounded_dispose(GObject* object) {
  // The parent closes a stream that is still open, which needs the base.
  G_OBJECT_CLASS(tc_bounded_input_stream_parent_class)->dispose(object);
  g_clear_object(&self_of(object)->base);
}

void tc_bounded_input_stream_class_init(TcBoundedInputStreamClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = bounded_dispose;
  auto* stream_class = G_INPUT_STREAM_CLASS(klass);
  stream_class->read_fn = bounded_read;
  stream_class->close_fn = bounded_close;
}

void tc_bounded_input_stream_init(TcBoundedInputStream* self) {
  self->base = nullptr;
  self->remaining = 0;
}

}  // namespace

namespace tc::shell {

GInputStream* new_bounded_input_stream(GInputStream* base, guint64 limit) {
  g_return_val_if_fail(G_IS_INPUT_STREAM(base), nullptr);
  auto* self = self_of(g_object_new(tc_bounded_input_stream_get_type(), nullptr));
  self->base = G_INPUT_STREAM(g_object_ref(base));
  self->remaining = limit;
  return G_INPUT_STREAM(self);
}

}  // namespace tc::shell
