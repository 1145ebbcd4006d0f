// Build-time generator of the embedded file table: reads every file below a
// built page folder and writes C++ data holding each one as a Brotli stream,
// the perfect-hash maps over their keys and the script hash-sources.
//
// usage: gen_embedded_files DIST_DIR OUTPUT.cpp FUNCTION_NAME
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "context/perfect_hash.h"
#include "cpp_literal.h"

namespace fs = std::filesystem;
using tc::Displacement;
using tc::tools::cpp_bytes;
using tc::tools::cpp_literal;

namespace {

constexpr std::uint64_t kHashKey = 0xB33780D1DB3DCB27ULL;
constexpr int kQuality = 9;
constexpr int kWindowBits = 22;
constexpr std::size_t kKeysPerPair = 5;

using Bytes = std::vector<std::uint8_t>;

std::optional<Bytes> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::optional<Bytes> compress(const Bytes& data) {
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) size = data.size() + 1024;
  Bytes out(size);
  if (!BrotliEncoderCompress(kQuality, kWindowBits, BROTLI_MODE_GENERIC, data.size(), data.data(),
                             &size, out.data())) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

// "'sha256-" + Base64 of the SHA-256 digest + "'".
std::string hash_source(std::string_view text) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(text.data()),
                    static_cast<gssize>(text.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string out = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

// The exact text of every script element without a src attribute.
std::vector<std::string> inline_scripts(std::string_view html) {
  std::vector<std::string> out;
  const std::string folded = lower(html);
  std::size_t at = 0;
  while ((at = folded.find("<script", at)) != std::string::npos) {
    const std::size_t after_name = at + 7;
    if (after_name >= folded.size()) break;
    const char next = folded[after_name];
    if (next != '>' && !g_ascii_isspace(next)) {
      at = after_name;
      continue;
    }
    const std::size_t tag_end = folded.find('>', after_name);
    if (tag_end == std::string::npos) break;
    const std::string_view attributes =
        std::string_view(folded).substr(after_name, tag_end - after_name);
    const std::size_t close = folded.find("</script", tag_end + 1);
    if (close == std::string::npos) break;
    const bool external = attributes.find("src=") != std::string_view::npos ||
                          attributes.find("src =") != std::string_view::npos;
    if (!external) out.emplace_back(html.substr(tag_end + 1, close - tag_end - 1));
    at = close + 8;
  }
  return out;
}

// Displacement pairs under which every key gets a slot of its own, and the
// key index of each slot; nothing when no pair fits some group of keys.
struct Layout {
  std::vector<Displacement> pairs;
  std::vector<std::size_t> slots;
};

std::optional<Layout> find_layout(const std::vector<std::string>& keys) {
  const std::size_t n = keys.size();
  if (n == 0) return Layout{};
  const std::size_t pair_count = (n + kKeysPerPair - 1) / kKeysPerPair;
  std::vector<tc::PerfectHashes> hashes;
  std::vector<std::vector<std::size_t>> groups(pair_count);
  for (std::size_t i = 0; i < n; ++i) {
    hashes.push_back(tc::perfect_hashes(kHashKey, keys[i]));
    groups[hashes.back().g % pair_count].push_back(i);
  }
  std::vector<std::size_t> order(pair_count);
  for (std::size_t i = 0; i < pair_count; ++i) order[i] = i;
  // Largest groups first: they are the hardest to place.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return groups[a].size() > groups[b].size();
  });

  Layout layout{std::vector<Displacement>(pair_count, Displacement{0, 0}),
                std::vector<std::size_t>(n, n)};
  // Depth-first over the groups: the first pair that fits a group may leave
  // no room for a later one, so a dead end moves the earlier group on.
  std::size_t budget = 10'000'000;
  const auto place = [&](auto&& self, std::size_t depth) -> bool {
    if (depth == order.size()) return true;
    const auto& keys_of = groups[order[depth]];
    std::vector<std::size_t> taken;
    // d1 beyond the table size still moves keys apart through the 32-bit wrap.
    for (std::uint32_t d1 = 0; d1 < std::max<std::size_t>(n, 256); ++d1) {
      for (std::uint32_t d2 = 0; d2 < n; ++d2) {
        if (budget-- == 0) return false;
        taken.clear();
        bool fits = true;
        for (std::size_t key : keys_of) {
          const std::size_t slot = tc::perfect_slot(hashes[key], {d1, d2}, n);
          if (layout.slots[slot] != n ||
              std::find(taken.begin(), taken.end(), slot) != taken.end()) {
            fits = false;
            break;
          }
          taken.push_back(slot);
        }
        if (!fits) continue;
        for (std::size_t i = 0; i < taken.size(); ++i) layout.slots[taken[i]] = keys_of[i];
        layout.pairs[order[depth]] = {d1, d2};
        if (self(self, depth + 1)) return true;
        for (std::size_t slot : taken) layout.slots[slot] = n;
      }
    }
    return false;
  };
  if (!place(place, 0)) return std::nullopt;
  return layout;
}

std::string pairs_code(const std::string& name, const std::vector<Displacement>& pairs) {
  if (pairs.empty()) return "constexpr std::span<const Displacement> " + name + ";\n";
  std::string out = "constexpr Displacement " + name + "[] = {";
  for (const auto& p : pairs)
    out += "{" + std::to_string(p.d1) + "u, " + std::to_string(p.d2) + "u}, ";
  return out + "};\n";
}

std::string hash_list_code(const std::string& name, const std::vector<std::string>& sources) {
  if (sources.empty()) return "constexpr std::span<const HashEntry> " + name + ";\n";
  std::string out = "constexpr HashEntry " + name + "[] = {\n";
  for (const auto& s : sources) out += "    {HashKind::kScript, " + cpp_literal(s) + "},\n";
  return out + "};\n";
}

int fail(const std::string& message) {
  std::fprintf(stderr, "gen_embedded_files: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: gen_embedded_files DIST_DIR OUTPUT.cpp FUNCTION_NAME");
  const fs::path dist = argv[1];
  const std::string output = argv[2];
  const std::string function = argv[3];

  std::error_code ec;
  if (!fs::is_directory(dist, ec)) return fail("not a folder: " + dist.string());

  std::map<std::string, fs::path> files;  // key order keeps the output stable
  for (fs::recursive_directory_iterator it(dist, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string key = "/" + fs::relative(it->path(), dist, ec).generic_string();
    files.emplace(key, it->path());
  }
  if (ec) return fail("cannot read " + dist.string() + ": " + ec.message());
  if (files.empty()) return fail("no files below " + dist.string());

  std::vector<std::string> keys;
  std::vector<Bytes> stored;
  std::vector<std::string> global_sources;
  std::vector<std::string> page_keys;
  std::vector<std::vector<std::string>> page_sources;
  for (const auto& [key, path] : files) {
    auto data = read_file(path);
    if (!data) return fail("cannot read " + path.string());
    auto compressed = compress(*data);
    if (!compressed) return fail("cannot compress " + path.string());
    const std::string text(data->begin(), data->end());
    const std::string ext = lower(path.extension().string());
    if (ext == ".js" || ext == ".mjs") global_sources.push_back(hash_source(text));
    if (ext == ".html") {
      std::vector<std::string> sources;
      for (const auto& script : inline_scripts(text)) sources.push_back(hash_source(script));
      if (!sources.empty()) {
        page_keys.push_back(key);
        page_sources.push_back(std::move(sources));
      }
    }
    keys.push_back(key);
    stored.push_back(std::move(*compressed));
  }

  const auto file_layout = find_layout(keys);
  const auto page_layout = find_layout(page_keys);
  if (!file_layout || !page_layout)
    return fail("no displacement pairs fit these keys; change the hash key");

  std::ostringstream out;
  out << "// Generated by tools/gen_embedded_files from " << dist.generic_string()
      << "; do not edit.\n#include \"context/embedded_file_table.h\"\n\nnamespace tc {\nnamespace "
         "{\n\n";
  for (std::size_t i = 0; i < stored.size(); ++i) {
    out << "// " << keys[i] << "\nconstexpr std::uint8_t kStored" << i << "[] = {\n"
        << cpp_bytes(stored[i]) << "};\n";
  }
  out << "\n" << pairs_code("kFilePairs", file_layout->pairs);
  out << "constexpr PerfectHashMap<StoredFile>::Entry kFileEntries[] = {\n";
  for (std::size_t slot = 0; slot < keys.size(); ++slot) {
    const std::size_t i = file_layout->slots[slot];
    out << "    {" << cpp_literal(keys[i]) << ", StoredFile(kStored" << i << ")},\n";
  }
  out << "};\n\n" << hash_list_code("kGlobalHashes", global_sources);
  for (std::size_t i = 0; i < page_keys.size(); ++i) {
    out << hash_list_code("kPageHashes" + std::to_string(i), page_sources[i]);
  }
  out << pairs_code("kPagePairs", page_layout->pairs);
  if (page_keys.empty()) {
    out << "constexpr std::span<const PerfectHashMap<std::span<const HashEntry>>::Entry> "
           "kPageEntries;\n";
  } else {
    out << "constexpr PerfectHashMap<std::span<const HashEntry>>::Entry kPageEntries[] = {\n";
    for (std::size_t slot = 0; slot < page_keys.size(); ++slot) {
      const std::size_t i = page_layout->slots[slot];
      out << "    {" << cpp_literal(page_keys[i]) << ", kPageHashes" << i << "},\n";
    }
    out << "};\n";
  }
  char key_text[32];
  std::snprintf(key_text, sizeof key_text, "0x%016llXULL",
                static_cast<unsigned long long>(kHashKey));
  out << "\n}  // namespace\n\nEmbeddedFileTable " << function << "() {\n"
      << "  return EmbeddedFileTable{\n"
      << "      {" << key_text << ", kFilePairs, kFileEntries},\n"
      << "      kGlobalHashes,\n"
      << "      {" << key_text << ", kPagePairs, kPageEntries},\n"
      << "  };\n}\n\n}  // namespace tc\n";
  if (!tc::tools::write_if_changed(output, out.str())) return fail("cannot write " + output);
  return 0;
}
