/*
 * Parses an absolute URL from left to right. The text is first screened for control characters,
 * the scheme is taken up to the first colon, and the authority runs from "//" to the first '/',
 * '?' or '#'. The rest is then split into fragment, query and path. Scheme and host are lowered,
 * and a port equal to the scheme's default is dropped, so equal addresses serialize alike.
 */
#include "context/url.h"

#include <cctype>

namespace tc {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_scheme_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool is_host_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
         c == '~' || c == '[' || c == ']' || c == ':';
}

}  // namespace

std::string Url::to_string() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  out += path;
  if (!query.empty()) out += "?" + query;
  if (!fragment.empty()) out += "#" + fragment;
  return out;
}

Result<Url> parse_url(std::string_view text) {
  for (char c : text) {
    // Spaces, C0 controls and DEL are rejected anywhere in the text; bytes above 0x7f pass.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
      return Result<Url>::failure("invalid character in URL");
    }
  }
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(text[0]))) {
    return Result<Url>::failure("relative URL without a base");
  }
  for (char c : text.substr(0, colon)) {
    if (!is_scheme_char(c)) return Result<Url>::failure("relative URL without a base");
  }
  Url url;
  url.scheme = lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (rest.substr(0, 2) != "//") {
    return Result<Url>::failure("URL without an authority (\"//host\")");
  }
  rest.remove_prefix(2);

  const auto authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos) {
    return Result<Url>::failure("user information in URL is not supported");
  }
  std::string_view host = authority;
  const auto port_colon = authority.rfind(':');
  if (port_colon != std::string_view::npos &&
      authority.find(']', port_colon) == std::string_view::npos) {
    host = authority.substr(0, port_colon);
    const std::string_view digits = authority.substr(port_colon + 1);
    // In "host:" the port is empty and is treated as absent.
    if (!digits.empty()) {
      std::uint32_t port = 0;
      for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
          return Result<Url>::failure("invalid port number");
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
        // The check comes after each digit, so the value stays far below 2^32 before it is tested.
        if (port > 65535) return Result<Url>::failure("invalid port number");
      }
      if (default_port(url.scheme) != port) url.port = static_cast<std::uint16_t>(port);
    }
  }
  if (host.empty()) return Result<Url>::failure("empty host");
  for (char c : host) {
    if (!is_host_char(c)) return Result<Url>::failure("invalid domain character");
  }
  url.host = lower(host);

  // The fragment is cut first, so a '?' inside it stays in the fragment.
  const auto hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const auto question = rest.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  url.path = rest.empty() ? "/" : std::string(rest);
  return url;
}

}  // namespace tc
