// A GInputStream that yields at most N bytes of another stream, then ends.
// WebKit reads a scheme response's stream to its end whatever length was
// stated, so a byte range must be a stream that stops by itself.
#pragma once

#include <gio/gio.h>

namespace tc::shell {

// Returns a new stream (caller owns it) that reads `limit` bytes from `base`
// and closes `base` when it is closed. Takes its own reference to `base`.
GInputStream* new_bounded_input_stream(GInputStream* base, guint64 limit);

}  // namespace tc::shell
