// The permission manifests of the shell's plugins: for each plugin key the
// catalogue of its permissions and permission groups. Built once from data
// generated at build time; plain values, safe to share once built.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tc {

// One permission: the commands it allows or denies and its scope entries.
// Optional fields are absent, not empty, where a permission has none.
struct Permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commands_allowed;
  std::vector<std::string> commands_denied;
  std::optional<std::vector<nlohmann::json>> scope_allowed;
  std::optional<std::vector<nlohmann::json>> scope_denied;
  std::optional<std::vector<std::uint8_t>> platforms;
  std::optional<std::uint64_t> version;

  bool operator==(const Permission&) const = default;
};

// A named bundle of permissions or groups; members keep their stored order.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;

  bool operator==(const PermissionGroup&) const = default;
};

struct PermissionManifest {
  std::optional<PermissionGroup> default_group;
  std::map<std::string, Permission> permissions;
  // The default group is held only in `default_group`, never here.
  std::map<std::string, PermissionGroup> groups;
  std::optional<nlohmann::json> scope_schema;

  bool operator==(const PermissionManifest&) const = default;
};

// Plugin key ("core", "core:app", ..., "opener") to manifest, in byte order.
using ManifestTable = std::map<std::string, PermissionManifest>;

// Returns the 14 manifests of the shell's plugins. Cannot fail; the caller
// owns the table.
ManifestTable build_manifest_table();

}  // namespace tc
