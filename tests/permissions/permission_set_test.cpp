/*
 * Tests the generated PermissionSet as data in its own right. Its allowed keys are compared with
 * what the default groups of core, dialog, http and opener resolve to through the manifest table.
 * The tests also check the byte order and per-plugin counts of the keys, the shape of every entry
 * (local origin, window "main", nothing else), and the one global scope, which belongs to the
 * opener. The set is built once and shared by all tests.
 */
#include "permissions/permission_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "group_resolution.h"
#include "permissions/manifest.h"

namespace tc {
namespace {

using nlohmann::json;

const PermissionSet& set() {
  // An immediately called lambda lets the static be built from a Result, throwing if the build
  // failed.
  static const PermissionSet kSet = [] {
    Result<PermissionSet> built = build_permission_set();
    if (!built.ok()) throw std::runtime_error(built.error());
    return std::move(built).value();
  }();
  return kSet;
}

// Collects the keys in the map's iteration order, which the sorting test relies on.
std::vector<std::string> keys() {
  std::vector<std::string> out;
  for (const auto& [key, entries] : set().allowed_commands) out.push_back(key);
  return out;
}

// The set is data of its own; it must equal what the default groups of
// "core" (its nine built-in plugins), "dialog", "http" and "opener" allow.
TEST(PermissionSet, AllowsExactlyWhatTheGrantedDefaultGroupsAllow) {
  const ManifestTable table = build_manifest_table();
  std::set<std::string> granted;
  for (const char* plugin : {"core", "dialog", "http", "opener"}) {
    // Resolves each plugin's default group through the manifest table and unions the command keys,
    // so a command granted by two groups counts once.
    const auto resolved = testing::resolve(table, plugin);
    granted.insert(resolved.command_keys.begin(), resolved.command_keys.end());
  }
  const std::vector<std::string> actual = keys();
  EXPECT_EQ(std::set<std::string>(actual.begin(), actual.end()), granted);
  EXPECT_EQ(actual.size(), 99u);

  // Its one global scope is the opener's URL permission.
  EXPECT_EQ(
      set().global_scopes.at("opener").allowed,
      *table.at("opener").permissions.at("allow-default-urls").scope_allowed);
}

TEST(PermissionSet, KeysStandInByteOrderGroupedByPlugin) {
  const std::vector<std::string> all = keys();
  ASSERT_EQ(all.size(), 99u);
  // Keys are ordered by byte, so "shell_version" sorts after "remove_listener" and before
  // "version".
  EXPECT_EQ(all.front(), "plugin:app|bundle_type");
  EXPECT_EQ(all.back(), "plugin:window|title");
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  const auto version =
      std::find(all.begin(), all.end(), "plugin:app|shell_version");
  ASSERT_NE(version, all.end());
  EXPECT_EQ(*(version - 1), "plugin:app|remove_listener");
  EXPECT_EQ(*(version + 1), "plugin:app|version");

  std::map<std::string, std::size_t> per_plugin;
  for (const std::string& key : all) {
    ASSERT_TRUE(key.starts_with("plugin:"));
    // 7 is the length of "plugin:". For "plugin:app|version" the '|' is at index 10, so substr(7,
    // 3) gives "app". The counts below add up to the 99 keys.
    per_plugin[key.substr(7, key.find('|') - 7)]++;
  }
  EXPECT_EQ(per_plugin, (std::map<std::string, std::size_t>{{"app", 7},
                                                            {"dialog", 5},
                                                            {"event", 4},
                                                            {"http", 4},
                                                            {"image", 5},
                                                            {"menu", 22},
                                                            {"opener", 2},
                                                            {"path", 8},
                                                            {"resources", 1},
                                                            {"tray", 11},
                                                            {"webview", 4},
                                                            {"window", 26}}));
  for (const char* key : {"plugin:dialog|open", "plugin:path|join",
                          "plugin:path|resolve_directory"}) {
    EXPECT_TRUE(set().allowed_commands.contains(key)) << key;
  }
}

TEST(PermissionSet, EveryEntryIsLocalToWindowMain) {
  // Each key has exactly one entry. It is local with no URL pattern, it is limited to the window
  // "main" only, and it has no webview pattern and no command scope.
  for (const auto& [key, entries] : set().allowed_commands) {
    SCOPED_TRACE(key);
    ASSERT_EQ(entries.size(), 1u);
    const AllowedCommandEntry& entry = entries.front();
    EXPECT_EQ(entry.origin.kind, OriginKind::kLocal);
    EXPECT_FALSE(entry.origin.url_pattern.has_value());
    ASSERT_EQ(entry.window_patterns.size(), 1u);
    EXPECT_EQ(entry.window_patterns.front().text(), "main");
    EXPECT_TRUE(entry.webview_patterns.empty());
    EXPECT_FALSE(entry.scope_id.has_value());
  }
}

TEST(PermissionSet, OtherFieldsAndTheOpenerScope) {
  EXPECT_TRUE(set().denied_commands.empty());
  EXPECT_TRUE(set().command_scopes.empty());
  EXPECT_FALSE(set().check_app_commands);
  ASSERT_EQ(set().global_scopes.size(), 1u);
  const ResolvedScope& opener = set().global_scopes.at("opener");
  // The four opener schemes, in this order, are the whole allowed list, and the denied list is
  // empty.
  EXPECT_EQ(opener.allowed, (std::vector<json>{{{"url", "mailto:*"}},
                                               {{"url", "tel:*"}},
                                               {{"url", "http://*"}},
                                               {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.denied.empty());
}

}  // namespace
}  // namespace tc
