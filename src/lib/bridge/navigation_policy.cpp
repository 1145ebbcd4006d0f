#include "bridge/navigation_policy.h"

#include "bridge/wire_format.h"

namespace tc {

namespace {
constexpr std::string_view kAssetOrigin = "asset://localhost";
}

bool navigation_allowed(std::string_view uri) {
  // A srcdoc frame holds markup of its parent page; no top frame can show it.
  if (is_page_url(uri) || uri == "about:srcdoc") return true;
  if (!uri.starts_with(kAssetOrigin)) return false;
  uri.remove_prefix(kAssetOrigin.size());
  return uri.empty() || uri.front() == '/';
}

bool main_frame_document_allowed(std::string_view uri) { return is_page_url(uri); }

}  // namespace tc
