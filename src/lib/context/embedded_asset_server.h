// Answers a request to the application origin from the embedded file table,
// with the page fallbacks and the policy header of pages. Pure: no GTK, no
// state; call it from any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/content_security_policy.h"
#include "context/embedded_file_table.h"

namespace tc {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  // Every header to send, "Content-Type" included, and for a page
  // "Content-Security-Policy".
  std::vector<std::pair<std::string, std::string>> headers;
  Bytes body;
};

// `request_path` is the URL's path, still percent-encoded, without query or
// fragment ("/", "/index.html", "/assets/x.js"). Tries the key, key + ".html",
// key + "/index.html", then "/index.html"; 500 with "asset not found: " + path
// when none can be produced.
AssetResponse serve_embedded(const EmbeddedFileTable& table, const ContentSecurityPolicy& policy,
                             std::string_view request_path);

// The policy with "script-src" (and "style-src" for style entries) created or
// extended by "'self'" and the hash-sources of `hashes`, in their order.
ContentSecurityPolicy policy_with_hashes(const ContentSecurityPolicy& policy,
                                         std::span<const HashEntry> hashes);

}  // namespace tc
