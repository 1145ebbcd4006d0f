/*
 * Checks the table from build_manifest_table: its fourteen keys in order, per-manifest counts, the
 * stored order of default members, the allow/deny twin rule, byte order of identifiers, what each
 * default group grants once resolved through group_resolution.h, and replacement by
 * insert_or_assign. table() builds the table once, and every test reads that shared instance. Only
 * the last test mutates, and it works on a copy.
 */
#include "permissions/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "group_resolution.h"

namespace tc {
namespace {

using nlohmann::json;
using Texts = std::vector<std::string>;

// A function-local static, built on the first call and reused by every test afterwards.
const ManifestTable& table() {
  static const ManifestTable kTable = build_manifest_table();
  return kTable;
}

// The auto parameter makes this a template over any map whose elements unpack into key and value.
// Keys come out in the map's iteration order, which the sorting tests rely on.
Texts keys_of(const auto& map) {
  Texts keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// Returns the index of key, or keys.size() when it is absent, since find then returns end().
std::size_t position(const Texts& keys, const std::string& key) {
  return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) -
                                  keys.begin());
}

// Puts a command into identifier form, e.g. "set_visible_on_all_workspaces" becomes
// "set-visible-on-all-workspaces".
std::string hyphenated(std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

// Byte order puts "core" before "core:app" because a prefix sorts first, and "core:window" before
// "dialog" because 'c' < 'd'.
TEST(ManifestTable, HoldsFourteenManifestsInKeyOrder) {
  EXPECT_EQ(keys_of(table()),
            (Texts{"core", "core:app", "core:event", "core:image", "core:menu",
                   "core:path", "core:resources", "core:tray", "core:webview",
                   "core:window", "dialog", "fs", "http", "opener"}));
}

// "core" has no permissions of its own; its 9 default members point into other manifests. For the
// plain plugins the permission count is twice the number of twins, e.g. core:app has 28 = 2 × 14.
// The fs group count, 151, matches fs_manifest_test.
TEST(ManifestTable, CountsOfPermissionsGroupsAndDefaultMembers) {
  struct Case {
    const char* plugin;
    std::size_t permissions;
    std::size_t groups;
    std::size_t default_members;
  };
  const Case cases[] = {
      {"core", 0, 0, 9},           {"core:app", 28, 0, 7},
      {"core:event", 8, 0, 4},     {"core:image", 10, 0, 5},
      {"core:menu", 44, 0, 22},    {"core:path", 16, 0, 8},
      {"core:resources", 2, 0, 1}, {"core:tray", 22, 0, 11},
      {"core:webview", 36, 0, 4},  {"core:window", 152, 0, 26},
      {"dialog", 10, 0, 5},        {"fs", 136, 151, 3},
      {"http", 8, 0, 4},           {"opener", 7, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    const PermissionManifest& manifest = table().at(c.plugin);
    EXPECT_EQ(manifest.permissions.size(), c.permissions);
    EXPECT_EQ(manifest.groups.size(), c.groups);
    ASSERT_TRUE(manifest.default_group.has_value());
    EXPECT_EQ(manifest.default_group->identifier, "default");
    EXPECT_EQ(manifest.default_group->description, "");
    EXPECT_EQ(manifest.default_group->members.size(), c.default_members);
    EXPECT_FALSE(manifest.scope_schema.has_value());
    // "default" lives only in default_group, so resolve_into's "default" branch never competes
    // with a group of that name.
    EXPECT_FALSE(manifest.groups.contains("default"));
    for (const auto& [identifier, permission] : manifest.permissions) {
      SCOPED_TRACE(identifier);
      EXPECT_EQ(permission.identifier, identifier);
      EXPECT_FALSE(permission.description.has_value());
      EXPECT_FALSE(permission.scope_denied.has_value());
      EXPECT_FALSE(permission.platforms.has_value());
      EXPECT_FALSE(permission.version.has_value());
    }
  }
}

// Members are not sorted: core:app lists "allow-version" before "allow-name".
TEST(ManifestTable, DefaultMembersKeepTheirStoredOrder) {
  struct Case {
    const char* plugin;
    Texts members;
  };
  const Case cases[] = {
      {"core",
       {"core:path:default", "core:event:default", "core:window:default",
        "core:webview:default", "core:app:default", "core:image:default",
        "core:resources:default", "core:menu:default", "core:tray:default"}},
      {"core:app",
       {"allow-version", "allow-name", "allow-shell-version",
        "allow-identifier", "allow-bundle-type", "allow-register-listener",
        "allow-remove-listener"}},
      {"core:path",
       {"allow-resolve-directory", "allow-resolve", "allow-normalize",
        "allow-join", "allow-dirname", "allow-extname", "allow-basename",
        "allow-is-absolute"}},
      {"dialog",
       {"allow-ask", "allow-confirm", "allow-message", "allow-save",
        "allow-open"}},
      {"fs",
       {"create-app-specific-dirs", "read-app-specific-dirs-recursive",
        "deny-default"}},
      {"opener",
       {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    EXPECT_EQ(table().at(c.plugin).default_group->members, c.members);
  }
}

// Every manifest but "fs" holds only "allow-"/"deny-" twins of one command
// each ("opener" adds its URL permission); "fs" follows the rule for its
// plain command permissions except its two several-command allowances.
TEST(ManifestTable, CommandPermissionsFollowTheRule) {
  // These two fs allowances list extra commands after the matching one, e.g. "write_file" followed
  // by "open" and "write".
  const std::set<std::string> fs_exceptions = {"allow-read-text-file-lines",
                                               "allow-write-file"};
  for (const auto& [plugin, manifest] : table()) {
    SCOPED_TRACE(plugin);
    std::size_t twins = 0;
    for (const auto& [identifier, permission] : manifest.permissions) {
      // Skips deny- permissions and allow- permissions without commands, such as opener's
      // "allow-default-urls", which only carries scope entries.
      if (!identifier.starts_with("allow-") ||
          permission.commands_allowed.empty()) {
        continue;
      }
      SCOPED_TRACE(identifier);
      const std::string& command = permission.commands_allowed.front();
      // substr(6) strips the six characters of "allow-"; e.g. "allow-emit-to" gives "emit-to",
      // which must equal hyphenated("emit_to").
      const std::string part = identifier.substr(6);
      ASSERT_EQ(hyphenated(command), part);
      if (!fs_exceptions.contains(identifier)) {
        EXPECT_EQ(permission.commands_allowed, Texts{command});
      }
      EXPECT_TRUE(permission.commands_denied.empty());
      EXPECT_FALSE(permission.scope_allowed.has_value());
      // The twin is found by the same suffix and must deny exactly the one command. Even for the
      // fs exceptions, "deny-write-file" denies only "write_file".
      const auto deny = manifest.permissions.find("deny-" + part);
      ASSERT_NE(deny, manifest.permissions.end());
      EXPECT_TRUE(deny->second.commands_allowed.empty());
      EXPECT_EQ(deny->second.commands_denied, Texts{command});
      EXPECT_FALSE(deny->second.scope_allowed.has_value());
      ++twins;
    }
    // Each twin counts two permissions. fs has scope permissions and bundles; opener has 7 = 2 × 3
    // + "allow-default-urls", which has no twin.
    if (plugin != "fs" && plugin != "opener") {
      EXPECT_EQ(manifest.permissions.size(), 2 * twins);
    }
  }
  // 30 = 6 for "allow-" + 24 for "internal-toggle-maximize".
  EXPECT_EQ(table()
                .at("core:window")
                .permissions.at("allow-internal-toggle-maximize")
                .identifier.size(),
            30u);
  EXPECT_EQ(table()
                .at("core:window")
                .permissions.at("allow-set-visible-on-all-workspaces")
                .commands_allowed,
            Texts{"set_visible_on_all_workspaces"});
}

// Each pair must sit next to each other. "allow-emit" precedes "allow-emit-to" because a prefix
// sorts first. "...-window-menu" precedes "...-windows-menu-for-nsapp" because '-' is below 's'.
// "allow-version" is directly followed by "deny-app-hide" because 'a' < 'd'.
TEST(ManifestTable, IdentifiersSortInByteOrder) {
  struct Case {
    const char* plugin;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"core:event", "allow-emit", "allow-emit-to"},
      {"core:app", "allow-set-dock-visibility", "allow-shell-version"},
      {"core:app", "allow-shell-version", "allow-version"},
      {"core:app", "allow-version", "deny-app-hide"},
      {"core:menu", "allow-set-as-window-menu",
       "allow-set-as-windows-menu-for-nsapp"},
      {"core:menu", "allow-remove", "allow-remove-at"},
      {"core:path", "allow-resolve", "allow-resolve-directory"},
      {"fs", "allow-write-text-file", "create-app-specific-dirs"},
      {"fs", "deny-watch", "deny-webview-data-linux"},
      {"fs", "deny-webview-data-windows", "deny-write"},
      {"fs", "scope", "scope-app"},
      {"fs", "scope-app-recursive", "scope-appcache"},
      {"fs", "scope-video-recursive", "write-all"},
      {"opener", "allow-open-path", "allow-open-url"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plugin) + ": " + c.before + " < " + c.after);
    const Texts keys = keys_of(table().at(c.plugin).permissions);
    // Guards that after exists. If before were missing, its position would be size(), and size() +
    // 1 can never equal an index below size().
    ASSERT_LT(position(keys, c.after), keys.size());
    EXPECT_EQ(position(keys, c.before) + 1, position(keys, c.after));
  }
  const Texts opener = keys_of(table().at("opener").permissions);
  EXPECT_EQ(opener.front(), "allow-default-urls");
  EXPECT_EQ(opener.back(), "deny-reveal-item-in-dir");
}

// Each core member has the form "<key>:default"; dropping the 8 characters of ":default" turns
// "core:path:default" into "core:path".
TEST(ManifestTable, DefaultGroupsNameEntriesOfTheirOwnManifest) {
  for (const std::string& member : table().at("core").default_group->members) {
    SCOPED_TRACE(member);
    ASSERT_TRUE(member.ends_with(":default"));
    const std::string plugin = member.substr(0, member.size() - 8);
    ASSERT_TRUE(table().contains(plugin));
    EXPECT_TRUE(table().at(plugin).default_group.has_value());
  }
  for (const auto& [plugin, manifest] : table()) {
    // core holds qualified names and fs holds bundles and a group, so only the other manifests
    // must list plain allow- permissions of their own.
    if (plugin == "core" || plugin == "fs") continue;
    for (const std::string& member : manifest.default_group->members) {
      SCOPED_TRACE(plugin + " " + member);
      EXPECT_TRUE(member.starts_with("allow-"));
      EXPECT_TRUE(manifest.permissions.contains(member));
    }
  }
}

// resolve follows the default group through resolve_into, and commands is a set, so repeats
// collapse. Opener has 3 members but grants 2 commands, because "allow-default-urls" adds only
// scope entries.
TEST(ManifestTable, DefaultGroupsResolveToTheirGrants) {
  using testing::resolve;
  struct Case {
    const char* plugin;
    std::size_t commands;
  };
  // Which commands of each plugin the default group grants.
  const Case cases[] = {
      {"core:app", 7},   {"core:event", 4},   {"core:image", 5},
      {"core:menu", 22}, {"core:path", 8},    {"core:resources", 1},
      {"core:tray", 11}, {"core:webview", 4}, {"core:window", 26},
      {"dialog", 5},     {"http", 4},         {"opener", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    EXPECT_EQ(resolve(table(), c.plugin).commands.size(), c.commands);
  }
  // The default grants of core:app exclude these seven commands but include "shell_version".
  const auto app = resolve(table(), "core:app").commands;
  for (const char* command :
       {"app_hide", "app_show", "default_window_icon",
        "fetch_data_store_identifiers", "remove_data_store", "set_app_theme",
        "set_dock_visibility"}) {
    EXPECT_FALSE(app.contains(command)) << command;
  }
  EXPECT_TRUE(app.contains("shell_version"));

  const auto window = resolve(table(), "core:window").commands;
  // None of the 26 commands granted by the window default begins with "set_".
  for (const std::string& command : window) {
    EXPECT_FALSE(command.starts_with("set_")) << command;
  }
  for (const char* command : {"show", "hide", "close", "create", "destroy",
                              "start_dragging", "start_resize_dragging"}) {
    EXPECT_FALSE(window.contains(command)) << command;
  }

  const auto opener = resolve(table(), "opener");
  EXPECT_EQ(opener.commands,
            (std::set<std::string>{"open_url", "reveal_item_in_dir"}));
  // A vector comparison, so the four URL entries must keep allow-default-urls' stored order.
  EXPECT_EQ(opener.scope_entries, (std::vector<json>{{{"url", "mailto:*"}},
                                                     {{"url", "tel:*"}},
                                                     {{"url", "http://*"}},
                                                     {{"url", "https://*"}}}));
  // The http and dialog defaults contribute no scope entries.
  EXPECT_TRUE(resolve(table(), "http").scope_entries.empty());
  EXPECT_TRUE(resolve(table(), "dialog").scope_entries.empty());
}

TEST(ManifestTable, OpenerUrlPermissionHasEmptyListsAndNoDenials) {
  const Permission& urls =
      table().at("opener").permissions.at("allow-default-urls");
  // It grants nothing through command lists; it only adds scope entries.
  EXPECT_TRUE(urls.commands_allowed.empty());
  EXPECT_TRUE(urls.commands_denied.empty());
  ASSERT_TRUE(urls.scope_allowed.has_value());
  EXPECT_EQ(urls.scope_allowed->size(), 4u);
  EXPECT_FALSE(urls.scope_denied.has_value());
  // The only permission of "http" and "opener" with scope entries.
  for (const char* plugin : {"http", "opener"}) {
    for (const auto& [identifier, permission] :
         table().at(plugin).permissions) {
      if (identifier != "allow-default-urls") {
        EXPECT_FALSE(permission.scope_allowed.has_value()) << identifier;
      }
    }
  }
}

// Works on a copy so the shared static table stays untouched. insert_or_assign on an existing key
// reports inserted as false, keeps the size at 14, and leaves a default-constructed manifest with
// no permissions in place of dialog's.
TEST(ManifestTable, InsertUnderAnExistingKeyReplacesTheManifest) {
  ManifestTable copy = table();
  PermissionManifest replacement;
  auto [it, inserted] = copy.insert_or_assign("dialog", replacement);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(copy.size(), 14u);
  EXPECT_TRUE(it->second.permissions.empty());
}

}  // namespace
}  // namespace tc
