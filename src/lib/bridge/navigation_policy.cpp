#include "bridge/navigation_policy.h"

#include "bridge/wire_format.h"

namespace tc {

namespace {
constexpr std::string_view kAssetOrigin = "asset://localhost";
}

bool navigation_allowed(std::string_view uri) {
  // Not about:srcdoc either: the decision does not say which frame
  // navigates, and in the top frame it would replace the page with a blank
  // one. The page has no srcdoc frames.
  if (is_page_url(uri)) return true;
  if (!uri.starts_with(kAssetOrigin)) return false;
  uri.remove_prefix(kAssetOrigin.size());
  return uri.empty() || uri.front() == '/';
}

bool main_frame_document_allowed(std::string_view uri) { return is_page_url(uri); }

}  // namespace tc
