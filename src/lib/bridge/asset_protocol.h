// The local-file protocol's decision for one request: which file, which bytes,
// which status and headers. The shell turns a plan into a WebKit response and
// streams `length` bytes from `offset` of `file`. A plan is a plain value owned
// by one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/posix_holders.h"

namespace tc {

// Sent with every asset:// response, errors included: a file from disk opened
// as a document runs no script, has no origin of its own and is never
// sniffed into another type.
inline constexpr std::string_view kAssetContentSecurityPolicy =
    "sandbox; default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'";
inline constexpr std::string_view kNoSniff = "nosniff";

// The most bytes one answer sends. WebKit decodes JPEG and PNG pictures of
// up to 2^29 - 1 pixels, but its web process takes time that grows with the
// square of the answer's size to take one in, with the page frozen meanwhile
// (measured here in 3.5 KiB reads: 60 MB 1.8 s, 300 MB 31 s, 1 GB not shown
// after 400 s; the memory answer stream's 8 KiB reads above 16 MiB cut a
// 57 MB picture's 1.2 s to 0.5 s). At
// this size a 100-megapixel camera JPEG still fits; a larger file would only
// fill memory and freeze the window, so it is refused at once.
inline constexpr std::uint64_t kAssetAnswerLimit = std::uint64_t(64) << 20;

// The headers of an asset:// error answer (plain text and the two above).
std::vector<std::pair<std::string, std::string>> asset_error_headers();

struct AssetPlan {
  // 200 the whole file; 206 a byte range; 403 a ".." part, a relative path, a
  // NUL byte or outside the scope; 404 nothing at the path; 416 an
  // unsatisfiable range; 500 the file cannot be read (not a regular file,
  // open or stat failed) or the answer would be over kAssetAnswerLimit.
  int status = 500;
  std::string reason;        // short English text for the error body and logs
  std::string path;          // the decoded full path, or the entry it names
                             // with its extension's case ignored when nothing
                             // has that spelling (base/name_case.h)
  std::uint64_t offset = 0;  // first byte to send
  std::uint64_t length = 0;  // bytes to send (0 for errors)
  std::uint64_t total_size = 0;
  std::string content_type;  // for 200/206; "text/plain" for errors
  // Response headers in order; Content-Type is among them (WebKit shows the
  // page only what is in the header list), and so are the policy and nosniff.
  std::vector<std::pair<std::string, std::string>> headers;
  UniqueFd file;             // open for reading when status is 200 or 206
};

// Decodes `encoded_uri_path` (the URI path as WebKit gives it: "/" followed by
// encodeURIComponent(full path)) and plans the answer. `range_header` is the
// request's Range value, if any. `allowed_scope` holds glob patterns
// (scope_pattern.h); a path must match one. Opens the file itself, so the answer
// is about the very file that is then streamed.
AssetPlan plan_asset_request(std::string_view encoded_uri_path,
                             std::optional<std::string_view> range_header,
                             const std::vector<std::string>& allowed_scope);

}  // namespace tc
