#include "permissions/permission_set.h"

#include "permissions/permission_data.h"
#include "permissions/scope_entry.h"

namespace tc {

// Each allowed command key gets one entry: a local origin, the granted window patterns, no webview
// patterns and no scope id. Each plugin's global scope becomes two JSON lists.
Result<PermissionSet> build_permission_set() {
  PermissionSet set;
  for (std::string_view key : permission_data::kAllowedCommandKeys) {
    AllowedCommandEntry entry;
    // Each entry compiles its own patterns, once, here.
    for (std::string_view window : permission_data::kGrantedWindows) {
      Result<LabelPattern> pattern = LabelPattern::compile(window);
      if (!pattern.ok()) return Result<PermissionSet>::failure(pattern.error());
      entry.window_patterns.push_back(std::move(pattern).value());
    }
    // A key listed twice keeps only its last entry.
    set.allowed_commands.insert_or_assign(std::string(key),
                                          std::vector{std::move(entry)});
  }
  for (const permission_data::GlobalScopeRecord& scope :
       permission_data::kGlobalScopes) {
    set.global_scopes.insert_or_assign(
        std::string(scope.plugin),
        ResolvedScope{permission_data::to_json(scope.allowed),
                      permission_data::to_json(scope.denied)});
  }
  // denied_commands and command_scopes stay empty, so this set never refuses through a denial.
  set.check_app_commands = false;
  return set;
}

}  // namespace tc
