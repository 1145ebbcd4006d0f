// Constant tables generated at build time from config/permissions; only
// manifest.cpp and permission_set.cpp read them. Static, read-only data.
#pragma once

#include <span>
#include <string_view>

namespace tc::permission_data {

using Texts = std::span<const std::string_view>;

struct ScopeField {
  std::string_view name;
  std::string_view value;
};
// One scope entry: a JSON object of text fields.
using ScopeEntry = std::span<const ScopeField>;

struct PermissionRecord {
  std::string_view identifier;
  Texts commands_allowed;
  Texts commands_denied;
  bool has_scope_allowed;
  std::span<const ScopeEntry> scope_allowed;
};

struct GroupRecord {
  std::string_view identifier;
  Texts members;
};

struct ManifestRecord {
  std::string_view plugin;
  bool has_default_group;
  Texts default_members;
  std::span<const PermissionRecord> permissions;  // ascending identifiers
  std::span<const GroupRecord> groups;            // ascending identifiers
};

struct GlobalScopeRecord {
  std::string_view plugin;
  std::span<const ScopeEntry> allowed;
  std::span<const ScopeEntry> denied;
};

// In ascending plugin key order.
extern const std::span<const ManifestRecord> kManifests;
// The allowed command keys, in byte order.
extern const Texts kAllowedCommandKeys;
// Window label patterns every allowed command entry carries.
extern const Texts kGrantedWindows;
extern const std::span<const GlobalScopeRecord> kGlobalScopes;

}  // namespace tc::permission_data
