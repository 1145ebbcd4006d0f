/*
 * Tests EmbeddedFileTable, a perfect-hash map from exact paths to Brotli-compressed files with a
 * second table of page script hashes, and tests brotli_decode. lookup decodes the stored stream,
 * and yields nothing for an unknown key or a stream that fails to decode. list_entries returns the
 * stored bytes in slot order. The fixture table is checked file by file against its source files;
 * the generated table is checked only for shape.
 */
#include "context/embedded_file_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "fixture_table.h"

namespace tc {
namespace {

// These six paths are the ones the fixture table embeds.
constexpr const char* kKeys[] = {
    "/index.html", "/skm.jpg",  "/assets/index-BPjxvANe.css", "/assets/index-BOqSATRK.js",
    "/logo.svg",   "/vite.svg",
};

// Compresses at quality 9 with a 2^22-byte window. The output is first sized by Brotli's
// worst-case bound, then shrunk to the bytes actually written.
Bytes compress(const Bytes& data) {
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
  Bytes out(size);
  EXPECT_TRUE(BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, data.size(), data.data(), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

TEST(EmbeddedFileTable, EveryFileComesBackByteForByte) {
  const EmbeddedFileTable table = fixture_embedded_file_table();
  ASSERT_EQ(table.file_map.entries.size(), std::size(kKeys));
  // The fixture fixes these values: two displacement pairs place the six files, and one pair
  // places the page hashes.
  EXPECT_EQ(table.file_map.hash_key, 0xB33780D1DB3DCB27ULL);
  EXPECT_EQ(table.file_map.displacements.size(), 2u);
  EXPECT_EQ(table.page_script_hashes.displacements.size(), 1u);
  for (const char* key : kKeys) {
    SCOPED_TRACE(key);
    const auto bytes = table.lookup(key);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, read_fixture(key));
  }
}

TEST(EmbeddedFileTable, LookupComparesExactlyAndHasNoFallbacks) {
  const EmbeddedFileTable table = fixture_embedded_file_table();
  // Lookup has no normalisation or index fallback: a change of case, a missing leading slash, a
  // trailing slash or newline, and a prefix of a real key all miss.
  for (const char* key : {"/index", "/INDEX.HTML", "index.html", "/favicon.ico", "/", "",
                          "/index.html/", "/index.html\n", "/assets/index-BOqSATRK.j"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(table.lookup(key).has_value());
  }
}

TEST(EmbeddedFileTable, EntriesSitInTheSlotTheirKeyHashesTo) {
  const EmbeddedFileTable table = fixture_embedded_file_table();
  const auto entries = table.list_entries();
  ASSERT_EQ(entries.size(), std::size(kKeys));
  std::set<std::string_view> keys;
  for (std::size_t slot = 0; slot < entries.size(); ++slot) {
    SCOPED_TRACE(entries[slot].first);
    keys.insert(entries[slot].first);
    // perfect_slot_for recomputes each key's slot from the hash key, the displacements and the
    // entry count, so list_entries must return entries in slot order.
    EXPECT_EQ(perfect_slot_for(table.file_map.hash_key, table.file_map.displacements,
                               entries.size(), entries[slot].first),
              slot);
    // Still compressed: the stored stream decodes to the file.
    EXPECT_EQ(brotli_decode(entries[slot].second), read_fixture(std::string(entries[slot].first)));
  }
  EXPECT_EQ(keys.size(), std::size(kKeys));
}

TEST(EmbeddedFileTable, HashesForPageAreGlobalThenThePagesOwn) {
  const EmbeddedFileTable table = fixture_embedded_file_table();
  // SHA-256 of the bundle file and of the exact inline script text.
  const std::string bundle = "'sha256-lMuWz0zXIdS7xRDmQPIoxH7zoPaRLPrHt26ndHzowYM='";
  const std::string inline_script = "'sha256-E5YacOM1iE0ZWtYgYGCpj3/e60OMdLR011kWxdsiFjk='";
  const auto index = table.hashes_for_page("/index.html");
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].kind, HashKind::kScript);
  EXPECT_EQ(index[0].source, bundle);
  EXPECT_EQ(index[1].kind, HashKind::kScript);
  EXPECT_EQ(index[1].source, inline_script);
  // "'sha256-" is 8 characters, the base64 of 32 bytes is 44 and the closing quote is 1, giving
  // 53.
  EXPECT_EQ(index[1].source.size(), 53u);
  // A page without its own inline script gets only the global bundle hash.
  const auto other = table.hashes_for_page("/skm.jpg");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].source, bundle);
}

TEST(BrotliDecode, LargeOutputStreamsThroughSmallBuffers) {
  std::mt19937 random(7);
  Bytes data(1'117'273);
  // The fixed seed makes the data the same on every run. Eight letters compress well, yet still
  // leave a stream longer than 4096 bytes.
  for (auto& b : data) b = static_cast<std::uint8_t>("abcdefgh"[random() % 8]);
  const Bytes stored = compress(data);
  ASSERT_GT(stored.size(), 4096u);
  const auto decoded = brotli_decode(stored);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, data);
}

TEST(BrotliDecode, ABadStreamYieldsNothing) {
  Bytes data(20'000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 % 251);
  const Bytes stored = compress(data);
  // Cutting the last 3 bytes, flipping two middle bytes and appending one zero byte each spoil the
  // stream; the appended byte shows trailing data is rejected, not ignored.
  Bytes truncated(stored.begin(), stored.end() - 3);
  Bytes corrupted = stored;
  corrupted[corrupted.size() / 2] ^= 0x5A;
  corrupted[corrupted.size() / 2 + 1] ^= 0xA5;
  Bytes trailing = stored;
  trailing.push_back(0);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated", truncated},
      {"corrupted", corrupted},
      {"bytes after the stream", trailing},
      {"not brotli", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(brotli_decode(c.bytes).has_value());
  }
  // The undamaged stream still decodes, so each failure above comes from its damage.
  EXPECT_TRUE(brotli_decode(stored).has_value());
}

TEST(EmbeddedFileTable, AStoredStreamThatDoesNotDecodeIsAbsent) {
  static constexpr std::uint8_t kGarbage[] = {1, 2, 3, 4, 5};
  static constexpr Displacement kPairs[] = {{0, 0}};
  static const PerfectHashMap<StoredFile>::Entry kEntries[] = {{"/a.txt", StoredFile(kGarbage)}};
  EmbeddedFileTable table;
  // With one entry, slot 0 is the only slot. lookup fails when it decodes these bytes, while
  // list_entries, which does not decode, still lists the entry.
  table.file_map = {0xB33780D1DB3DCB27ULL, kPairs, kEntries};
  EXPECT_FALSE(table.lookup("/a.txt").has_value());
  EXPECT_EQ(table.list_entries().size(), 1u);
  EXPECT_TRUE(table.hashes_for_page("/a.txt").empty());
}

TEST(EmbeddedFileTable, TheApplicationsTableHoldsAPageWithItsHashes) {
  // Built from dist/ or the fixture, whichever the build embeds.
  const EmbeddedFileTable table = generated_embedded_file_table();
  // The build may embed either dist/ or the fixture, so the test checks only for an inline script
  // and at least two hashes in sha256 form.
  const auto index = table.lookup("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_NE(text_of(*index).find("<script>"), std::string::npos);
  const auto hashes = table.hashes_for_page("/index.html");
  ASSERT_GE(hashes.size(), 2u);
  for (const auto& h : hashes) EXPECT_TRUE(h.source.starts_with("'sha256-"));
  EXPECT_TRUE(table.lookup("/logo.svg").has_value());
}

}  // namespace
}  // namespace tc
