/*
 * Joins each directive to its sources with spaces and separates directives with "; ". An empty
 * policy gives an empty string.
 */
#include "context/content_security_policy.h"

namespace tc {

std::string to_header_value(const ContentSecurityPolicy& policy) {
  std::string out;
  for (const auto& [name, sources] : policy) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& source : sources) {
      out += ' ';
      out += source;
    }
  }
  return out;
}

}  // namespace tc
