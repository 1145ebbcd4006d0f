// The permission checker: owns the manifest table and the permission set and
// decides whether the page may invoke a shell command. Admission and scope
// reads take one internal lock, so a checker may be shared across threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "permissions/manifest.h"
#include "permissions/permission_set.h"

namespace tc {

// The one rule for what a shell command is: its name begins with "plugin:".
// Every other name is one of the application's own commands, which go to the
// dispatcher.
bool is_shell_command(std::string_view command_name);

// A map behind its own lock, kept for the shell's use of a scope; the checker
// holds them empty, and nothing in this build stores into them.
class StateStore {
 public:
  void put(const std::string& key, nlohmann::json value);
  std::optional<nlohmann::json> get(const std::string& key) const;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, nlohmann::json> values_;
};

// True when `url` matches no denied entry and at least one allowed entry;
// each entry's "url" text is a glob over the whole URL. An entry without a
// "url" text, or whose glob does not compile, admits nothing and, among the
// denied entries, refuses everything.
bool url_admitted(const ResolvedScope& scope, std::string_view url);

class PermissionChecker {
 public:
  // Takes ownership of both. A moved-from checker may only be destroyed or
  // assigned to.
  PermissionChecker(ManifestTable manifests, PermissionSet permission_set);

  PermissionChecker(PermissionChecker&&) noexcept = default;
  PermissionChecker& operator=(PermissionChecker&&) noexcept = default;

  // The one decision on every invocation. For a shell command: the entries of
  // `allowed_commands` that fit the invocation, or the error "Command <key>
  // not allowed by ACL" when none does. The application's own commands pass
  // with no entries while the set's check_app_commands is false. `page_url`
  // is read for a remote page only.
  Result<std::vector<AllowedCommandEntry>> admit(
      std::string_view command_key, std::string_view window_label,
      std::string_view webview_label, OriginKind origin,
      std::string_view page_url = {}) const;

  // The plugin's global scope; two empty lists for a plugin without one.
  ResolvedScope global_scope(std::string_view plugin) const;

  // Lend read access to what the checker holds; valid while it lives. The two
  // scope caches are the state stores of the checker's record.
  const ManifestTable& manifests() const { return manifests_; }
  const PermissionSet& permission_set() const { return permission_set_; }
  const std::map<std::uint64_t, std::unique_ptr<StateStore>>&
  command_scope_cache() const {
    return command_scope_cache_;
  }
  StateStore& global_scope_cache() const { return *global_scope_cache_; }

 private:
  ManifestTable manifests_;
  PermissionSet permission_set_;
  std::map<std::uint64_t, std::unique_ptr<StateStore>> command_scope_cache_;
  std::unique_ptr<StateStore> global_scope_cache_;
  // Held by pointer so the checker can move into the context.
  std::unique_ptr<std::mutex> mutex_;
};

}  // namespace tc
