/*
 * Serves the embedded page. A request path is decoded and normalized into a table key, then tried
 * as is, with ".html", with "/index.html", and finally as the root "/index.html". HTML responses
 * carry the content security policy, extended with that page's script and style hashes. When
 * nothing matches, a 500 plain-text body names the decoded path.
 */
#include "context/embedded_asset_server.h"

#include <algorithm>

#include "base/content_type.h"
#include "base/percent_decoding.h"
#include "base/utf8.h"

namespace tc {
namespace {

// The request path as the table's key, with the path used in messages.
struct RequestKey {
  std::string path;
  std::string key;
};

// Example: "/docs/./a/" loses its trailing slash, is decoded, and loses its first character to
// give path "docs/./a" and key "/docs/a". An empty request or "/" gives path and key for
// "index.html".
RequestKey key_for_request(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = to_valid_utf8(percent_decode_lenient(request_path));
  if (path.empty()) {
    path = "index.html";
  } else {
    path.erase(0, 1);
  }
  std::string key;
  std::size_t start = 0;
  // The loop runs up to and including path.size(), so the last part is taken even without a
  // trailing separator. ".." parts are kept as written. If every part is dropped, as in "/./", the
  // key becomes "/".
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  if (key.empty()) key = "/";
  return {std::move(path), std::move(key)};
}

void extend(std::vector<std::string>& sources, std::string_view source) {
  // 'self' goes in once, ahead of the first hash added to a directive that lacks it. For example,
  // a missing script-src given two hashes becomes "'self' h1 h2".
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) {
    sources.emplace_back("'self'");
  }
  sources.emplace_back(source);
}

}  // namespace

ContentSecurityPolicy policy_with_hashes(const ContentSecurityPolicy& policy,
                                         std::span<const HashEntry> hashes) {
  ContentSecurityPolicy out = policy;
  for (const auto& entry : hashes) {
    // operator[] creates the directive when the policy does not have it yet.
    extend(out[entry.kind == HashKind::kScript ? "script-src" : "style-src"], entry.source);
  }
  return out;
}

AssetResponse serve_embedded(const EmbeddedFileTable& table, const ContentSecurityPolicy& policy,
                             std::string_view request_path) {
  const RequestKey request = key_for_request(request_path);
  const std::string candidates[] = {request.key, request.key + ".html", request.key + "/index.html",
                                    "/index.html"};
  for (const auto& candidate : candidates) {
    std::optional<Bytes> bytes = table.lookup(candidate);
    if (!bytes) continue;
    AssetResponse response;
    response.status = 200;
    // The type is judged from the decoded request path and the bytes, not from the candidate that
    // matched.
    response.content_type = content_type_for(request.path, *bytes);
    response.headers.emplace_back("Content-Type", response.content_type);
    // Only HTML candidates get the policy header, and that includes the root index fallback.
    if (candidate.ends_with(".html")) {
      const auto hashes = table.hashes_for_page(candidate);
      response.headers.emplace_back("Content-Security-Policy",
                                    to_header_value(policy_with_hashes(policy, hashes)));
    }
    response.body = std::move(*bytes);
    return response;
  }
  AssetResponse response;
  response.status = 500;
  response.content_type = "text/plain; charset=utf-8";
  response.headers.emplace_back("Content-Type", response.content_type);
  const std::string message = "asset not found: " + request.path;
  response.body.assign(message.begin(), message.end());
  return response;
}

}  // namespace tc
