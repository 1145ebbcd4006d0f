/*
 * Picks a served file's content type from its leading bytes first and from its extension only when
 * no picture signature fits, so the contents outrank the name: JPEG bytes in photo.png are served
 * as image/jpeg.
 */
#include "shell_services/content_type.h"

#include <array>
#include <utility>

#include "shell_services/path_text.h"

namespace tc::shell {
namespace {

bool starts(std::string_view head, std::string_view magic) { return head.starts_with(magic); }

// Signatures are tested in a fixed order, and an empty view means none fit; a head shorter than a
// signature never matches it.
std::string_view sniff(std::string_view h) {
  using namespace std::string_view_literals;
  if (starts(h, "\xFF\xD8\xFF"sv)) return "image/jpeg";
  if (starts(h, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
  if (starts(h, "GIF87a"sv) || starts(h, "GIF89a"sv)) return "image/gif";
  if (starts(h, "II*\0"sv) || starts(h, "MM\0*"sv)) return "image/tiff";
  if (h.size() >= 12 && starts(h, "RIFF"sv) && h.substr(8, 4) == "WEBP"sv) return "image/webp";
  if (starts(h, "\0\0\1\0"sv)) return "image/x-icon";
  // The 12-byte minimum makes sure the four-byte fields at offsets 4 and 8 are compared in full.
  if (h.size() >= 12 && h.substr(4, 4) == "ftyp"sv) {
    std::string_view brand = h.substr(8, 4);
    if (brand == "avif"sv || brand == "avis"sv) return "image/avif";
    if (brand == "heic"sv || brand == "heix"sv || brand == "mif1"sv) return "image/heic";
  }
  if (h.size() >= 14 && starts(h, "BM"sv)) return "image/bmp";
  return {};
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kByExtension{{
    {"jpg", "image/jpeg"},    {"jpeg", "image/jpeg"},   {"png", "image/png"},
    {"gif", "image/gif"},     {"tif", "image/tiff"},    {"tiff", "image/tiff"},
    {"webp", "image/webp"},   {"bmp", "image/bmp"},     {"ico", "image/x-icon"},
    {"svg", "image/svg+xml"}, {"avif", "image/avif"},   {"heic", "image/heic"},
    {"arw", "image/x-sony-arw"}, {"cr2", "image/x-canon-cr2"}, {"dng", "image/x-adobe-dng"},
    {"nef", "image/x-nikon-nef"}, {"pef", "image/x-pentax-pef"}, {"raf", "image/x-fuji-raf"},
    {"mp4", "video/mp4"},     {"webm", "video/webm"},   {"mov", "video/quicktime"},
    {"html", "text/html"},    {"htm", "text/html"},     {"css", "text/css"},
    {"js", "text/javascript"}, {"mjs", "text/javascript"}, {"json", "application/json"},
    {"txt", "text/plain"},
}};

}  // namespace

std::string content_type_for(std::string_view path, std::string_view head) {
  if (std::string_view sniffed = sniff(head); !sniffed.empty()) return std::string(sniffed);
  std::string ext = extension_of(path);
  // Only ASCII capitals are folded, so JPG and Jpg both find jpg.
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Linear scan of the 28 pairs; an extension not in the table, an empty one included, falls
  // through to application/octet-stream.
  for (const auto& [e, type] : kByExtension) {
    if (ext == e) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace tc::shell
