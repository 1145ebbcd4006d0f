// Placeholder bodies so the interface links; replaced piece by piece.
#include "context/application_context.h"
#include "context/embedded_asset_server.h"

namespace tc {
// Every key is reported absent, so no file can be served through this table.
std::optional<Bytes> EmbeddedFileTable::lookup(std::string_view) const { return std::nullopt; }
std::vector<std::pair<std::string_view, StoredFile>> EmbeddedFileTable::list_entries() const { return {}; }
std::vector<HashEntry> EmbeddedFileTable::hashes_for_page(std::string_view) const { return {}; }
// Returns n for any key, which PerfectHashMap::find treats as no entry.
std::size_t perfect_slot_for(std::uint64_t, std::span<const Displacement>, std::size_t n, std::string_view) noexcept { return n; }
// Both keys are zero, so every hasher hashes alike.
SeededStringHash::SeededStringHash() : k0_(0), k1_(0) {}
// The keys are ignored, and hashing falls to std::hash.
std::size_t SeededStringHash::operator()(std::string_view t) const noexcept { return std::hash<std::string_view>{}(t); }
std::string to_header_value(const ContentSecurityPolicy&) { return {}; }
// Always returns status 500 with content type "text/plain", no headers and an empty body.
AssetResponse serve_embedded(const EmbeddedFileTable&, const ContentSecurityPolicy&, std::string_view) { return {500, "text/plain", {}, {}}; }
ApplicationContext build_application_context(const ContextConstants&) {
  // Only the permission checker is filled in, from the generated manifest table and permission
  // set; every other field is left empty.
  return ApplicationContext{{}, {}, std::nullopt, {}, PermissionChecker(build_manifest_table(), std::move(build_permission_set()).value()), {}, std::nullopt};
}
ApplicationContext build_application_context() { return build_application_context(ContextConstants{}); }
}  // namespace tc
