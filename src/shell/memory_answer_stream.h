// A GInputStream over bytes in memory, for the scheme answers held in memory
// (pages, command replies, pictures read in one go). WebKit hands each read
// of an answer to the web process as one message, and reads again as soon as
// the last read is done, at a priority above GTK's redraw. With a plain
// memory stream a picture of a few megabytes went out as a burst of 8 KiB
// messages, each over the 4 KiB that fit a message in itself, so each one
// travelled through a shared-memory mapping made and torn down for it; the
// web process's message queue was busy for tens of milliseconds and the
// window drew no frame until the burst was over. This stream hands out an
// answer of up to kMemoryAnswerSmallReads bytes in reads of at most
// kMemoryAnswerChunk bytes, and finishes each read below the redraw priority.
//
// A larger answer goes out in reads as large as WebKit asks (8 KiB): the web
// process spends time on each read that grows with the number of reads
// before it, so a picture of N reads costs it N^2 (a 57 MB JPEG in 3584-byte
// reads 1.2 s with the page frozen, in 8 KiB reads 0.5 s).
#pragma once

#include <gio/gio.h>

namespace tc::shell {

// Leaves room in a 4 KiB message for the message's own fields.
inline constexpr gsize kMemoryAnswerChunk = 3584;
// Holds a camera's picture (a 24-megapixel JPEG is about 10 MB).
inline constexpr gsize kMemoryAnswerSmallReads = gsize(16) << 20;

// Returns a new stream (caller owns it) over `bytes`; takes its own
// reference to `bytes`.
GInputStream* new_memory_answer_stream(GBytes* bytes);

}  // namespace tc::shell
