/*
 * Reads files out of the compiled-in table. A key is found with one perfect-hash probe, and its
 * stored Brotli stream is decoded into a new buffer on every lookup, with no cache. brotli_decode
 * feeds the stream to a streaming decoder one 4,096-byte input window at a time and drains the
 * output through a 4,096-byte stack buffer. The listing and hash queries copy only small records
 * of views into the static data.
 */
#include "context/embedded_file_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace tc {

std::optional<Bytes> brotli_decode(std::span<const std::uint8_t> stored) {
  constexpr std::size_t kBufferSize = 4096;
  // The deleter frees the decoder on every return path, the failure paths included.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  Bytes out;
  out.reserve(stored.size());
  std::uint8_t output[kBufferSize];
  std::size_t offset = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = nullptr;
  while (true) {
    // Refills only once the decoder has taken the whole previous window; next_in and available_in
    // carry any unread part from one call to the next.
    if (available_in == 0 && offset < stored.size()) {
      // Reads go through a window of at most one buffer of the stored bytes.
      next_in = stored.data() + offset;
      available_in = std::min(kBufferSize, stored.size() - offset);
      offset += available_in;
    }
    std::size_t available_out = kBufferSize;
    std::uint8_t* next_out = output;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appends whatever this call wrote, even while more output is pending; on an error the partial
    // result is dropped with the return.
    out.insert(out.end(), output, next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean it is not the one we stored.
        if (available_in != 0 || offset != stored.size()) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // No bytes are left to feed, so the stream ends early.
        if (offset == stored.size() && available_in == 0) return std::nullopt;  // truncated
        break;
      // The output buffer filled up, so the loop runs again with an empty buffer and the same
      // input.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

std::optional<Bytes> EmbeddedFileTable::lookup(std::string_view key) const {
  const auto* entry = file_map.find(key);
  if (entry == nullptr) return std::nullopt;
  return brotli_decode(entry->value);
}

std::vector<std::pair<std::string_view, StoredFile>> EmbeddedFileTable::list_entries() const {
  std::vector<std::pair<std::string_view, StoredFile>> out;
  out.reserve(file_map.entries.size());
  for (const auto& entry : file_map.entries) out.emplace_back(entry.key, entry.value);
  return out;
}

std::vector<HashEntry> EmbeddedFileTable::hashes_for_page(std::string_view page_key) const {
  std::vector<HashEntry> out(global_script_hashes.begin(), global_script_hashes.end());
  // A page without entries of its own gets the global entries only, and duplicates are kept.
  if (const auto* page = page_script_hashes.find(page_key)) {
    out.insert(out.end(), page->value.begin(), page->value.end());
  }
  return out;
}

}  // namespace tc
