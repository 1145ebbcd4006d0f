/*
 * Decides shell command invocations against the permission set. admit looks up a command key,
 * refuses it when any denied entry fits the calling window or webview and the page origin, and
 * otherwise returns the allowed entries that fit. url_admitted tests a URL against a scope's "url"
 * globs, denied entries first, and global_scope returns a copy of a plugin's scope. admit and
 * global_scope hold the checker's one mutex, and each StateStore has its own lock.
 */
#include "permissions/permission_checker.h"

#include <utility>

namespace tc {
namespace {

// This prefix alone tells shell commands from the application's own: "plugin:path|join" is a shell
// command, while a name without the prefix is not.
constexpr std::string_view kShellPrefix = "plugin:";

// The scan stops at the first match, and an empty list matches no label, so an entry with no
// webview patterns can only fit through its window patterns.
bool any_matches(const std::vector<LabelPattern>& patterns,
                 std::string_view label) {
  for (const LabelPattern& pattern : patterns) {
    if (pattern.matches(label)) return true;
  }
  return false;
}

// A local entry fits only local pages. A remote entry fits only remote pages whose URL its pattern
// matches, and it fits nothing when it has no pattern, so page_url is never read for a local
// entry.
bool origin_fits(const CommandOrigin& origin, OriginKind page_origin,
                 std::string_view page_url) {
  if (origin.kind == OriginKind::kLocal) {
    return page_origin == OriginKind::kLocal;
  }
  return page_origin == OriginKind::kRemote && origin.url_pattern &&
         origin.url_pattern->matches(page_url);
}

// The compiled "url" glob of a scope entry, or nothing when it has none.
std::optional<PermissionPattern> entry_url_pattern(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto it = entry.find("url");
  if (it == entry.end() || !it->is_string()) return std::nullopt;
  Result<PermissionPattern> pattern =
      PermissionPattern::compile(it->get_ref<const std::string&>());
  if (!pattern.ok()) return std::nullopt;
  return std::move(pattern).value();
}

}  // namespace

bool is_shell_command(std::string_view command_name) {
  return command_name.starts_with(kShellPrefix);
}

void StateStore::put(const std::string& key, nlohmann::json value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = std::move(value);
}

std::optional<nlohmann::json> StateStore::get(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::size_t StateStore::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.size();
}

bool url_admitted(const ResolvedScope& scope, std::string_view url) {
  for (const nlohmann::json& entry : scope.denied) {
    const std::optional<PermissionPattern> pattern = entry_url_pattern(entry);
    // A denial that cannot be read refuses rather than lets through.
    if (!pattern || pattern->matches(url)) return false;
  }
  for (const nlohmann::json& entry : scope.allowed) {
    const std::optional<PermissionPattern> pattern = entry_url_pattern(entry);
    if (pattern && pattern->matches(url)) return true;
  }
  return false;
}

PermissionChecker::PermissionChecker(ManifestTable manifests,
                                     PermissionSet permission_set)
    : manifests_(std::move(manifests)),
      permission_set_(std::move(permission_set)),
      global_scope_cache_(std::make_unique<StateStore>()),
      mutex_(std::make_unique<std::mutex>()) {
  for (const auto& [scope_id, scope] : permission_set_.command_scopes) {
    command_scope_cache_.emplace(scope_id, std::make_unique<StateStore>());
  }
}

Result<std::vector<AllowedCommandEntry>> PermissionChecker::admit(
    std::string_view command_key, std::string_view window_label,
    std::string_view webview_label, OriginKind origin,
    std::string_view page_url) const {
  using Admitted = Result<std::vector<AllowedCommandEntry>>;
  std::lock_guard<std::mutex> lock(*mutex_);
  // With check_app_commands false, the application's own commands skip every check and pass with
  // an empty entry list, so an empty list here means a pass, not a refusal.
  if (!is_shell_command(command_key) && !permission_set_.check_app_commands) {
    return Admitted(std::vector<AllowedCommandEntry>{});
  }

  const std::string key(command_key);
  const auto refused = [&key] {
    return Admitted::failure("Command " + key + " not allowed by ACL");
  };
  // An entry that fits a denial refuses the invocation before any allowance.
  const auto fits = [&](const AllowedCommandEntry& entry) {
    // An entry fits when its origin fits and either its webview patterns or its window patterns
    // match; a call from window "main" on a local page fits an entry granted to "main" even though
    // that entry has no webview patterns.
    return origin_fits(entry.origin, origin, page_url) &&
           (any_matches(entry.webview_patterns, webview_label) ||
            any_matches(entry.window_patterns, window_label));
  };
  if (const auto denied = permission_set_.denied_commands.find(key);
      denied != permission_set_.denied_commands.end()) {
    for (const AllowedCommandEntry& entry : denied->second) {
      if (fits(entry)) return refused();
    }
  }
  const auto allowed = permission_set_.allowed_commands.find(key);
  // A key missing from allowed_commands gets the same refusal text as a key whose entries all fail
  // to fit.
  if (allowed == permission_set_.allowed_commands.end()) return refused();
  std::vector<AllowedCommandEntry> fitting;
  for (const AllowedCommandEntry& entry : allowed->second) {
    if (fits(entry)) fitting.push_back(entry);
  }
  if (fitting.empty()) return refused();
  // Only the fitting entries come back, in stored order, each with its own scope_id.
  return fitting;
}

ResolvedScope PermissionChecker::global_scope(std::string_view plugin) const {
  std::lock_guard<std::mutex> lock(*mutex_);
  const auto it = permission_set_.global_scopes.find(std::string(plugin));
  if (it == permission_set_.global_scopes.end()) return {};
  return it->second;
}

}  // namespace tc
