// Test helper: resolves a permission group of the manifest table into the
// commands it allows and the scope entries it yields, following members into
// groups and qualified identifiers ("core:path:default") into other manifests.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "permissions/manifest.h"

namespace tc::testing {

struct ResolvedGroup {
  // Command keys "plugin:<name>|<command>", name being the key without "core:".
  std::set<std::string> command_keys;
  std::set<std::string> commands;
  std::vector<nlohmann::json> scope_entries;
};

inline std::string plugin_name(const std::string& plugin_key) {
  return plugin_key.starts_with("core:") ? plugin_key.substr(5) : plugin_key;
}

inline void resolve_into(const ManifestTable& table, const std::string& plugin,
                         const std::string& identifier, ResolvedGroup& out) {
  const PermissionManifest& manifest = table.at(plugin);
  if (identifier == "default") {
    for (const std::string& member : manifest.default_group->members) {
      resolve_into(table, plugin, member, out);
    }
    return;
  }
  if (const auto it = manifest.permissions.find(identifier);
      it != manifest.permissions.end()) {
    for (const std::string& command : it->second.commands_allowed) {
      out.commands.insert(command);
      out.command_keys.insert("plugin:" + plugin_name(plugin) + "|" + command);
    }
    if (it->second.scope_allowed) {
      out.scope_entries.insert(out.scope_entries.end(),
                               it->second.scope_allowed->begin(),
                               it->second.scope_allowed->end());
    }
    return;
  }
  if (const auto it = manifest.groups.find(identifier);
      it != manifest.groups.end()) {
    for (const std::string& member : it->second.members) {
      resolve_into(table, plugin, member, out);
    }
    return;
  }
  // A qualified identifier: plugin key, ":", identifier.
  const std::size_t colon = identifier.rfind(':');
  if (colon == std::string::npos) {
    throw std::runtime_error(plugin + " names nothing called " + identifier);
  }
  resolve_into(table, identifier.substr(0, colon), identifier.substr(colon + 1),
               out);
}

inline ResolvedGroup resolve(const ManifestTable& table,
                             const std::string& plugin,
                             const std::string& identifier = "default") {
  ResolvedGroup out;
  resolve_into(table, plugin, identifier, out);
  return out;
}

}  // namespace tc::testing
