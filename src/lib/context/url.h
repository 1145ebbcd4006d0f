// A parsed absolute URL of the form scheme://host[:port]/path[?query][#fragment],
// enough for the development address. Plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tc {

struct Url {
  std::string scheme;                 // lower case
  std::string host;                   // lower case
  std::optional<std::uint16_t> port;  // absent when not given or the default
  std::string path;                   // "/" at least
  std::string query;                  // without "?"
  std::string fragment;

  // The serialized form, e.g. "http://localhost:1420/".
  std::string to_string() const;
  bool operator==(const Url&) const = default;
};

// Returns the URL, or an error naming what is wrong with `text`.
Result<Url> parse_url(std::string_view text);

}  // namespace tc
