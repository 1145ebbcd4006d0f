#include "context/embedded_asset_server.h"

#include <algorithm>

#include "context/content_type.h"

namespace tc {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Every ill-formed UTF-8 sequence becomes U+FFFD, one per maximal invalid
// subpart, as the Unicode standard recommends.
std::string utf8_lossy(std::string_view in) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
  while (i < in.size()) {
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < length && i + k < in.size(); ++k) {
      const unsigned char c = byte(i + k);
      const unsigned char lo = k == 1 ? low : 0x80;
      const unsigned char hi = k == 1 ? high : 0xBF;
      if (c < lo || c > hi) break;
    }
    if (k == length) {
      out.append(in.substr(i, length));
    } else {
      out += kReplacement;
    }
    i += k;
  }
  return out;
}

// The request path as the table's key, with the path used in messages.
struct RequestKey {
  std::string path;
  std::string key;
};

RequestKey key_for_request(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = utf8_lossy(percent_decode(request_path));
  if (path.empty()) {
    path = "index.html";
  } else {
    path.erase(0, 1);
  }
  std::string key;
  std::size_t start = 0;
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
    response.content_type = content_type_for(request.path, *bytes);
    response.headers.emplace_back("Content-Type", response.content_type);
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
