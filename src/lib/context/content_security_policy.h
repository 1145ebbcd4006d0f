// The content security policy sent with every page: directive name to its
// sources, in the order they are written within the directive. The directive
// order itself is not fixed and nothing may depend on it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "context/seeded_hash.h"

namespace tc {

using ContentSecurityPolicy = SeededHashMap<std::vector<std::string>>;

// The header value: "name src src; name src" over every directive.
std::string to_header_value(const ContentSecurityPolicy& policy);

}  // namespace tc
