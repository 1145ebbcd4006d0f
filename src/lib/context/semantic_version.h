// A semantic version (semver.org 2.0.0): MAJOR.MINOR.PATCH[-PRE][+BUILD].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tc {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // empty when there is no pre-release part
  std::string build;  // empty when there is no build part

  std::string to_string() const;
  bool operator==(const SemanticVersion&) const = default;
};

// Returns the version, or an error describing why `text` is not one.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace tc
