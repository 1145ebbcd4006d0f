/*
 * Decides a served file's content type from its leading bytes and from its extension.
 * sniff_content_type first tries fixed signatures. It then checks the RIFF/WebP and ftyp
 * containers, then BMP, and last an HTML opening. content_type_for_extension looks the lower-cased
 * extension up in a table. content_type_for asks the extension about SVG first, then tries
 * sniffing, then falls back to the extension.
 */
#include "base/content_type.h"

#include <array>

#include "base/ascii.h"
#include "base/path_text.h"

namespace tc {
namespace {

// A span shorter than the prefix never matches, so a short file simply gets no type.
bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  if (bytes.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(prefix[i])) return false;
  }
  return true;
}

// Only A-Z change. Non-ASCII bytes pass through as they are, so an extension holding them matches
// no table entry.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Matches a space and the control characters from tab through carriage return.
bool is_ascii_space(std::uint8_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Skips an optional UTF-8 byte order mark and leading ASCII white space. It then lowers at most 14
// bytes, the length of "<!doctype html". For example, "\n <HTML>" yields "<html>", which matches.
bool looks_like_html(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  if (starts_with(bytes, "\xEF\xBB\xBF")) i = 3;  // byte order mark
  while (i < bytes.size() && is_ascii_space(bytes[i])) ++i;
  std::string head;
  for (std::size_t j = i; j < bytes.size() && head.size() < 14; ++j) {
    head += ascii_lower(static_cast<char>(bytes[j]));
  }
  return head.starts_with("<!doctype html") || head.starts_with("<html");
}

}  // namespace

std::optional<std::string> sniff_content_type(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  struct Magic {
    std::string_view prefix;
    const char* type;
  };
  // The sv literals keep embedded zero bytes in each prefix's length, so an entry with a zero byte
  // inside still compares all its bytes.
  static constexpr std::array<Magic, 12> kMagic = {{
      {"\xFF\xD8\xFF"sv, "image/jpeg"},
      {"\x89PNG\r\n\x1A\n"sv, "image/png"},
      {"GIF87a"sv, "image/gif"},
      {"GIF89a"sv, "image/gif"},
      {"II*\0"sv, "image/tiff"},
      {"MM\0*"sv, "image/tiff"},
      {"\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
      {"wOFF"sv, "font/woff"},
      {"wOF2"sv, "font/woff2"},
      {"\x00"
       "asm"sv,
       "application/wasm"},
      {"%PDF-"sv, "application/pdf"},
      {"RIFF"sv, nullptr},  // WebP below: needs the form type too
  }};
  for (const auto& magic : kMagic) {
    // The first entry that matches, in table order, wins.
    if (magic.type != nullptr && starts_with(bytes, magic.prefix)) return std::string(magic.type);
  }
  // The size check keeps subspan(8) in range; subspan requires an offset no greater than the size.
  if (bytes.size() >= 12 && starts_with(bytes, "RIFF") && starts_with(bytes.subspan(8), "WEBP")) {
    return std::string("image/webp");
  }
  // Bytes 4 to 7 must be "ftyp", and the brand is read from bytes 8 to 11. The check for 12 bytes
  // keeps subspan(8, 4) in range.
  if (bytes.size() >= 12 && starts_with(bytes.subspan(4), "ftyp")) {
    const auto brand = bytes.subspan(8, 4);
    if (starts_with(brand, "avif") || starts_with(brand, "avis")) return std::string("image/avif");
    if (starts_with(brand, "heic") || starts_with(brand, "heix") || starts_with(brand, "mif1")) {
      return std::string("image/heic");
    }
  }
  if (bytes.size() >= 14 && starts_with(bytes, "BM")) return std::string("image/bmp");
  // HTML is tried only after every binary signature has failed to match.
  if (looks_like_html(bytes)) return std::string("text/html");
  return std::nullopt;
}

std::string content_type_for_extension(std::string_view path) {
  // Lower-casing makes "PNG" and "png" find the same entry.
  const std::string ext = lower(extension_of(path));
  struct Type {
    std::string_view ext;
    const char* type;
  };
  static constexpr std::array<Type, 34> kTypes = {{
      {"html", "text/html"},        {"htm", "text/html"},
      {"css", "text/css"},          {"js", "text/javascript"},
      {"mjs", "text/javascript"},   {"json", "application/json"},
      {"map", "application/json"},  {"svg", "image/svg+xml"},
      {"png", "image/png"},         {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
      {"webp", "image/webp"},       {"ico", "image/vnd.microsoft.icon"},
      {"woff", "font/woff"},        {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},          {"otf", "font/otf"},
      {"wasm", "application/wasm"}, {"txt", "text/plain"},
      {"tif", "image/tiff"},        {"tiff", "image/tiff"},
      {"bmp", "image/bmp"},         {"avif", "image/avif"},
      {"heic", "image/heic"},       {"mp4", "video/mp4"},
      {"webm", "video/webm"},       {"mov", "video/quicktime"},
      // RAW files have no registered type; these are the common vendor names.
      {"arw", "image/x-sony-arw"},  {"cr2", "image/x-canon-cr2"},
      {"dng", "image/x-adobe-dng"}, {"nef", "image/x-nikon-nef"},
      {"pef", "image/x-pentax-pef"}, {"raf", "image/x-fuji-raf"},
  }};
  // A linear scan of the table. An empty or unknown extension falls through to
  // "application/octet-stream".
  for (const auto& t : kTypes) {
    if (t.ext == ext) return std::string(t.type);
  }
  return "application/octet-stream";
}

std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  // No signature above names SVG, so a ".svg" path takes its type from the extension before its
  // bytes are looked at.
  if (lower(extension_of(path)) == "svg") return "image/svg+xml";
  // The content wins over the extension here: a "photo.jpg" whose bytes carry the PNG signature is
  // served as image/png.
  if (auto sniffed = sniff_content_type(bytes)) return *sniffed;
  return content_type_for_extension(path);
}

}  // namespace tc
