// Finishing a WebKit scheme request from plain values.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tc::shell {

// Response headers in order, as the application's records hold them.
using Headers = std::vector<std::pair<std::string, std::string>>;

// Finishes `request` with `status`, `headers` and the bytes of `body`.
void finish_with_text(WebKitURISchemeRequest* request, int status, const Headers& headers,
                      std::string body);
void finish_with_bytes(WebKitURISchemeRequest* request, int status, const Headers& headers,
                       std::vector<std::uint8_t> body);
// Ends `request` without an answer: the sender sees a failed load, and WebKit
// lets go of it now rather than when the page leaves.
void drop_request(WebKitURISchemeRequest* request);
// Finishes `request` with a stream of `length` bytes; takes its own reference.
void finish_with_stream(WebKitURISchemeRequest* request, int status, const Headers& headers,
                        GInputStream* stream, gint64 length);

}  // namespace tc::shell
