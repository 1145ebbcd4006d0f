// The file-system manifest: its five permission families, scope entries and
// permission groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "permissions/manifest.h"

namespace tc {
namespace {

using nlohmann::json;
using Texts = std::vector<std::string>;

// The table is built once, on the first call, and kept in a function-local static, so every test
// reads the same instance. at() throws if the "fs" key is missing.
const PermissionManifest& fs() {
  static const ManifestTable kTable = build_manifest_table();
  return kTable.at("fs");
}

// Turns glob patterns into the form the manifest stores scope entries in: one single-key object
// {"path": pattern} per pattern, in input order. The result can then be compared with == against
// scope_allowed, order included.
std::vector<json> paths(const Texts& patterns) {
  std::vector<json> out;
  for (const std::string& pattern : patterns)
    out.push_back({{"path", pattern}});
  return out;
}

// Sorts each fs permission into at most one bucket. The order of the checks matters: scope entries
// are tested first, so a scope permission, which has empty command lists, is never counted as
// empty.
TEST(FsManifest, PermissionFamiliesAndScopeEntries) {
  std::size_t allow = 0, deny = 0, scope = 0, empty = 0, entries = 0;
  for (const auto& [identifier, permission] : fs().permissions) {
    SCOPED_TRACE(identifier);
    if (permission.scope_allowed) {
      ++scope;
      // Every permission with scope entries is named "scope-..." and carries no commands.
      EXPECT_TRUE(identifier.starts_with("scope-"));
      EXPECT_TRUE(permission.commands_allowed.empty());
      EXPECT_TRUE(permission.commands_denied.empty());
      for (const json& entry : *permission.scope_allowed) {
        ++entries;
        ASSERT_TRUE(entry.is_object());
        // Each scope entry is an object whose only key is "path", holding a string.
        EXPECT_EQ(entry.size(), 1u);
        EXPECT_TRUE(entry.contains("path") && entry["path"].is_string());
      }
    } else if (permission.commands_allowed.empty() &&
               permission.commands_denied.empty()) {
      ++empty;
    } else if (identifier.starts_with("deny-")) {
      ++deny;
    } else if (identifier.starts_with("allow-")) {
      ++allow;
    }
  }
  // 25 + 25 + 75 + 3 = 128 of the 136 fs permissions counted in manifest_test. The other 8 are the
  // command bundles named with neither prefix, listed in the next test.
  EXPECT_EQ(allow, 25u);
  EXPECT_EQ(deny, 25u);
  EXPECT_EQ(scope, 75u);
  EXPECT_EQ(empty, 3u);
  EXPECT_EQ(entries, 145u);
  // Although "scope" shares the prefix of the scope family, it has no entries. If it had, the
  // starts_with("scope-") check above would fail for it.
  for (const char* identifier :
       {"deny-webview-data-linux", "deny-webview-data-windows", "scope"}) {
    EXPECT_FALSE(fs().permissions.at(identifier).scope_allowed.has_value())
        << identifier;
  }
}

// Whole vectors are compared, so order counts. The twin rule in manifest_test reads front(), so
// "write_file" must come first in allow-write-file's three commands.
TEST(FsManifest, CommandListsInStoredOrder) {
  struct Case {
    const char* identifier;
    Texts allowed;
    Texts denied;
  };
  const Case cases[] = {
      {"allow-write-file", {"write_file", "open", "write"}, {}},
      {"deny-write-file", {}, {"write_file"}},
      {"allow-read-text-file-lines",
       {"read_text_file_lines", "read_text_file_lines_next"},
       {}},
      {"allow-read-text-file-lines-next", {"read_text_file_lines_next"}, {}},
      {"deny-read-text-file-lines", {}, {"read_text_file_lines"}},
      {"create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}},
      {"read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "exists", "scope-app-recursive"},
       {}},
      {"read-all",
       {"read_dir", "read_file", "read", "open", "read_text_file",
        "read_text_file_lines", "read_text_file_lines_next", "seek", "stat",
        "lstat", "fstat", "exists", "watch", "unwatch"},
       {}},
      {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}, {}},
      {"read-files",
       {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat",
        "exists"},
       {}},
      {"read-meta",
       {"read_dir", "stat", "lstat", "fstat", "exists", "size"},
       {}},
      {"write-all",
       {"mkdir", "create", "copy_file", "remove", "rename", "truncate",
        "ftruncate", "write", "write_file", "write_text_file"},
       {}},
      {"write-files",
       {"create", "copy_file", "remove", "rename", "truncate", "ftruncate",
        "write", "write_file", "write_text_file"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    const Permission& permission = fs().permissions.at(c.identifier);
    EXPECT_EQ(permission.commands_allowed, c.allowed);
    EXPECT_EQ(permission.commands_denied, c.denied);
    // None of these command permissions also carries scope entries.
    EXPECT_FALSE(permission.scope_allowed.has_value());
  }
}

TEST(FsManifest, ScopePermissionsByDirectoryWord) {
  struct Case {
    const char* identifier;
    Texts patterns;
  };
  const Case cases[] = {
      {"scope-exe-recursive", {"$EXE", "$EXE/**"}},
      {"scope-temp-index", {"$TEMP"}},
      {"scope-template", {"$TEMPLATE", "$TEMPLATE/*"}},
      {"scope-applocaldata-recursive", {"$APPLOCALDATA", "$APPLOCALDATA/**"}},
      {"scope-app",
       {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA",
        "$APPLOCALDATA/*", "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
      {"scope-app-index",
       {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
      {"scope-app-recursive",
       {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**",
        "$APPLOCALDATA", "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**",
        "$APPLOG", "$APPLOG/**"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    const Permission& permission = fs().permissions.at(c.identifier);
    ASSERT_TRUE(permission.scope_allowed.has_value());
    // paths() builds the expected entries in the same order, so a reordered manifest fails here.
    EXPECT_EQ(*permission.scope_allowed, paths(c.patterns));
  }
}

// Each group pairs a command bundle with a directory scope; "deny-default" instead pairs two deny
// permissions.
TEST(FsManifest, GroupsBundleCommandsWithADirectoryScope) {
  struct Case {
    const char* identifier;
    Texts members;
  };
  const Case cases[] = {
      {"allow-app-meta", {"read-meta", "scope-app-index"}},
      {"allow-app-read", {"read-all", "scope-app"}},
      {"allow-home-read-recursive", {"read-all", "scope-home-recursive"}},
      {"allow-appcache-meta", {"read-meta", "scope-appcache-index"}},
      {"allow-appcache-meta-recursive",
       {"read-meta", "scope-appcache-recursive"}},
      {"allow-desktop-write", {"write-all", "scope-desktop"}},
      {"allow-applocaldata-write-recursive",
       {"write-all", "scope-applocaldata-recursive"}},
      {"allow-video-meta", {"read-meta", "scope-video-index"}},
      {"deny-default",
       {"deny-webview-data-linux", "deny-webview-data-windows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    const PermissionGroup& group = fs().groups.at(c.identifier);
    EXPECT_EQ(group.identifier, c.identifier);
    EXPECT_EQ(group.members, c.members);
  }
}

// Walks the groups in map order. Every group has two members, and each is a permission, not
// another group, so resolving an fs group goes only one level deep.
TEST(FsManifest, GroupOrderAndMembership) {
  Texts keys;
  for (const auto& [identifier, group] : fs().groups) {
    SCOPED_TRACE(identifier);
    keys.push_back(identifier);
    EXPECT_EQ(group.description, "");
    EXPECT_EQ(group.members.size(), 2u);
    for (const std::string& member : group.members) {
      EXPECT_TRUE(fs().permissions.contains(member)) << member;
    }
  }
  ASSERT_EQ(keys.size(), 151u);
  EXPECT_EQ(keys.front(), "allow-app-meta");
  // Index 5 to index 6 crosses from "allow-app-..." to "allow-appcache-..." because '-' sorts
  // below 'c' in byte order.
  EXPECT_EQ(keys[5], "allow-app-write-recursive");
  EXPECT_EQ(keys[6], "allow-appcache-meta");
  EXPECT_EQ(keys[149], "allow-video-write-recursive");
  EXPECT_EQ(keys.back(), "deny-default");
  const auto temp =
      std::find(keys.begin(), keys.end(), "allow-temp-write-recursive");
  ASSERT_NE(temp, keys.end());
  // "allow-temp-" sorts before "allow-templ" since '-' is below 'l', so every temp group comes
  // before the first template group.
  EXPECT_EQ(*(temp + 1), "allow-template-meta");
  // "deny-default" is reached from the default group, the only group member.
  EXPECT_EQ(fs().default_group->members.back(), "deny-default");
  // Default members may name groups as well as permissions; "deny-default" is found in groups.
  for (const std::string& member : fs().default_group->members) {
    EXPECT_TRUE(fs().permissions.contains(member) ||
                fs().groups.contains(member))
        << member;
  }
}

}  // namespace
}  // namespace tc
