/*
 * Turns the generated permission records into a ManifestTable keyed by plugin name. Each record
 * gives one manifest with an optional "default" group, its permissions by identifier and its named
 * groups. Text lists are copied into owned strings, and a permission's allowed scope is converted
 * to JSON only when the record has one.
 */
#include "permissions/manifest.h"

#include "permissions/permission_data.h"
#include "permissions/scope_entry.h"

namespace tc {
namespace {

std::vector<std::string> to_strings(permission_data::Texts texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

PermissionGroup to_group(std::string_view identifier,
                         permission_data::Texts members) {
  // Groups are given an empty description.
  return PermissionGroup{std::string(identifier), std::string(),
                         to_strings(members)};
}

}  // namespace

ManifestTable build_manifest_table() {
  ManifestTable table;
  for (const permission_data::ManifestRecord& record :
       permission_data::kManifests) {
    PermissionManifest manifest;
    if (record.has_default_group) {
      manifest.default_group = to_group("default", record.default_members);
    }
    for (const permission_data::PermissionRecord& data : record.permissions) {
      Permission permission;
      permission.identifier = std::string(data.identifier);
      permission.commands_allowed = to_strings(data.commands_allowed);
      permission.commands_denied = to_strings(data.commands_denied);
      if (data.has_scope_allowed) {
        permission.scope_allowed = permission_data::to_json(data.scope_allowed);
      }
      // insert_or_assign lets a later permission with the same identifier replace an earlier one;
      // the same holds for groups and for plugins.
      manifest.permissions.insert_or_assign(permission.identifier,
                                            std::move(permission));
    }
    for (const permission_data::GroupRecord& data : record.groups) {
      manifest.groups.insert_or_assign(std::string(data.identifier),
                                       to_group(data.identifier, data.members));
    }
    table.insert_or_assign(std::string(record.plugin), std::move(manifest));
  }
  return table;
}

}  // namespace tc
