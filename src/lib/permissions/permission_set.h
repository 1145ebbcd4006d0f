// The resolved permission set: which shell commands which window may invoke,
// from which kind of page, and the plugins' global scopes. Fixed data made
// once; a plain value, safe to share once built.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "permissions/permission_pattern.h"

namespace tc {

// Where a page comes from: served by the shell itself (local), or from
// elsewhere (remote).
enum class OriginKind { kLocal, kRemote };

// The pages an entry admits: local ones, or remote ones whose URL matches
// `url_pattern`.
struct CommandOrigin {
  OriginKind kind = OriginKind::kLocal;
  std::optional<UrlPattern> url_pattern;  // set for kRemote only

  bool operator==(const CommandOrigin&) const = default;
};

struct AllowedCommandEntry {
  CommandOrigin origin;
  std::vector<LabelPattern> window_patterns;
  std::vector<LabelPattern> webview_patterns;
  std::optional<std::uint64_t> scope_id;

  bool operator==(const AllowedCommandEntry&) const = default;
};

// Scope entries that admit and that refuse; `denied` is tested first.
struct ResolvedScope {
  std::vector<nlohmann::json> allowed;
  std::vector<nlohmann::json> denied;

  bool operator==(const ResolvedScope&) const = default;
};

using CommandEntries = std::map<std::string, std::vector<AllowedCommandEntry>>;

struct PermissionSet {
  // Command key ("plugin:path|join") to its entries, in byte order.
  CommandEntries allowed_commands;
  CommandEntries denied_commands;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  // Plugin name ("opener") to its scope.
  std::map<std::string, ResolvedScope> global_scopes;
  // False: the application's own commands (is_shell_command false) pass the
  // checker unchecked, on to the dispatcher.
  bool check_app_commands = false;
};

// Returns the application's permission set: the 99 commands granted to the
// window "main" for local pages, and the opener's URL scope. Fails only when
// a window label pattern does not compile. The caller owns the set.
Result<PermissionSet> build_permission_set();

}  // namespace tc
