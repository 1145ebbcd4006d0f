/*
 * Tests how PermissionChecker decides whether a command key may run, first against the
 * application's own built set and manifest table and then against a hand-built set that uses
 * remote origins, webview patterns, denials and command scopes. admit takes a key, a window label,
 * a webview label, an origin kind and an optional URL. It returns the fitting entries or the error
 * "Command <key> not allowed by ACL". A separate free function, url_admitted, judges a URL against
 * a ResolvedScope, checking its denied list before its allowed list. The tests also check that
 * move construction keeps the data and that the two caches start empty.
 */
#include "permissions/permission_checker.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

using nlohmann::json;

// Builds the checker from the same two builders the application uses. A failed set throws, so the
// first test that needs the checker fails loudly instead of testing an empty set.
PermissionChecker make_checker() {
  Result<PermissionSet> set = build_permission_set();
  if (!set.ok()) throw std::runtime_error(set.error());
  return PermissionChecker(build_manifest_table(), std::move(set).value());
}

// Built once as a function-local static and shared by every test in this file. Calls to admit and
// global_scope in earlier tests therefore run on the same instance whose caches are inspected
// later.
const PermissionChecker& checker() {
  static const PermissionChecker kChecker = make_checker();
  return kChecker;
}

// Unwraps the compile result without checking it, so it is only fit for literal patterns known to
// compile.
LabelPattern pattern(const char* text) {
  return std::move(LabelPattern::compile(text)).value();
}

TEST(PermissionChecker, AdmitsOnlyGrantedCommandsFromLocalPagesInMain) {
  struct Case {
    const char* key;
    const char* window;
    OriginKind origin;
    bool admitted;
  };
  // Keys are compared exactly: a changed case or a trailing space is refused. Only keys that begin
  // with "plugin:" are checked, so a leading space or "Plugin:" makes the key an own command,
  // which passes. The window must be exactly "main", the origin must be local, and a bare
  // "plugin:" is refused.
  const Case cases[] = {
      {"plugin:path|join", "main", OriginKind::kLocal, true},
      {"plugin:path|resolve_directory", "main", OriginKind::kLocal, true},
      {"plugin:dialog|open", "main", OriginKind::kLocal, true},
      {"plugin:opener|open_url", "main", OriginKind::kLocal, true},
      {"plugin:fs|read_file", "main", OriginKind::kLocal, false},
      {"plugin:opener|open_path", "main", OriginKind::kLocal, false},
      {"plugin:window|set_title", "main", OriginKind::kLocal, false},
      {"plugin:path|Join", "main", OriginKind::kLocal, false},
      {"plugin:path|join ", "main", OriginKind::kLocal, false},
      {" plugin:path|join", "main", OriginKind::kLocal, true},  // own command
      {"plugin:path|join", "Main", OriginKind::kLocal, false},
      {"plugin:path|join", "main2", OriginKind::kLocal, false},
      {"plugin:path|join", "", OriginKind::kLocal, false},
      {"plugin:path|join", "main", OriginKind::kRemote, false},
      {"plugin:", "main", OriginKind::kLocal, false},
      // The application's own commands go to the dispatcher unchecked.
      {"movefile_to", "main", OriginKind::kLocal, true},
      {"movefile_tp", "other", OriginKind::kRemote, true},
      {"Plugin:path|join", "other", OriginKind::kLocal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.key + "' from '" + c.window + "'");
    // The third argument is the webview label and the last is the page URL. A refusal repeats the
    // key verbatim inside the error text.
    Result<std::vector<AllowedCommandEntry>> result = checker().admit(
        c.key, c.window, "main", c.origin, "https://example.com/");
    EXPECT_EQ(result.ok(), c.admitted);
    if (!result.ok()) {
      EXPECT_EQ(result.error(),
                std::string("Command ") + c.key + " not allowed by ACL");
    }
  }
}

TEST(PermissionChecker, ReturnsTheFittingEntries) {
  // No URL is given here, so admit's URL parameter has a default.
  auto join =
      checker().admit("plugin:path|join", "main", "main", OriginKind::kLocal);
  ASSERT_TRUE(join.ok());
  ASSERT_EQ(join.value().size(), 1u);
  EXPECT_EQ(join.value().front().window_patterns.front().text(), "main");
  // An own command is admitted with no entries at all, which is how a caller can tell that no ACL
  // entry was consulted.
  auto own = checker().admit("open_folder", "main", "main", OriginKind::kLocal);
  ASSERT_TRUE(own.ok());
  EXPECT_TRUE(own.value().empty());
}

TEST(PermissionChecker, OpenerScopeAdmitsItsFourSchemes) {
  const ResolvedScope opener = checker().global_scope("opener");
  struct Case {
    const char* url;
    bool admitted;
  };
  const Case cases[] = {
      {"mailto:someone@example.com", true},
      {"tel:+4930123456", true},
      {"http://example.com", true},
      {"https://example.com/a/b/c?d=e#f", true},
      {"file:///etc/passwd", false},
      {"HTTPS://example.com", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_admitted(opener, c.url), c.admitted);
  }
  // The HTTP client has no scope anywhere, so it reaches nothing.
  const ResolvedScope http = checker().global_scope("http");
  EXPECT_TRUE(http.allowed.empty());
  EXPECT_TRUE(http.denied.empty());
  EXPECT_FALSE(url_admitted(http, "https://example.com"));
}

TEST(UrlAdmitted, DeniedEntriesComeFirst) {
  // Braces give the allowed list first and the denied list second. Each entry is a JSON object
  // whose "url" field holds a pattern.
  const ResolvedScope scope{{{{"url", "https://*"}}},
                            {{{"url", "https://blocked.example/*"}}}};
  EXPECT_TRUE(url_admitted(scope, "https://fine.example/x"));
  EXPECT_FALSE(url_admitted(scope, "https://blocked.example/x"));

  // A denial that cannot be read refuses; an allowance that cannot be read
  // admits nothing.
  const ResolvedScope unreadable_denial{{{{"url", "https://*"}}},
                                        {{{"path", "x"}}}};
  EXPECT_FALSE(url_admitted(unreadable_denial, "https://fine.example/x"));
  // Neither allowance is readable: one is a bare string rather than an object, and the other has a
  // numeric "url".
  const ResolvedScope unreadable_allowance{{json("https://*"), {{"url", 5}}},
                                           {}};
  EXPECT_FALSE(url_admitted(unreadable_allowance, "https://fine.example/x"));
}

TEST(PermissionChecker, HoldsTheMovedInDataAndEmptyCaches) {
  // There are 14 manifests and 99 allowed keys. check_app_commands is false, which is what let own
  // commands through in the first test.
  EXPECT_EQ(checker().manifests().size(), 14u);
  EXPECT_EQ(checker().permission_set().allowed_commands.size(), 99u);
  EXPECT_TRUE(checker().command_scope_cache().empty());
  EXPECT_EQ(checker().global_scope_cache().size(), 0u);
  EXPECT_FALSE(checker().permission_set().check_app_commands);
}

// The rules for entries that this application's set does not use: remote
// origins, webview patterns, denials and command scopes.
TEST(PermissionChecker, GeneralEntriesAndCommandScopeCache) {
  // Builds by hand the kinds of entries that the application's generated set lacks, to cover the
  // other branches of admit.
  PermissionSet set;
  AllowedCommandEntry remote;
  remote.origin = {OriginKind::kRemote,
                   pattern("https://trusted.example/*")};
  remote.window_patterns.push_back(pattern("main"));
  AllowedCommandEntry by_webview;
  by_webview.webview_patterns.push_back(pattern("panel-*"));
  // The id links the entry to command_scopes[7] below, and this link is what fills the command
  // scope cache.
  by_webview.scope_id = 7;
  set.allowed_commands["plugin:x|remote"] = {remote};
  set.allowed_commands["plugin:x|local"] = {by_webview};
  set.allowed_commands["plugin:x|denied"] = {by_webview};
  // The same entry appears in both maps, and the denial wins (checked below).
  set.denied_commands["plugin:x|denied"] = {by_webview};
  set.command_scopes[7] = ResolvedScope{};
  set.check_app_commands = true;
  // The empty braces give an empty manifest table. Moving the checker into general shows that move
  // construction carries the set and its flags.
  PermissionChecker moved_from({}, std::move(set));
  const PermissionChecker general(std::move(moved_from));

  EXPECT_TRUE(general
                  .admit("plugin:x|remote", "main", "w", OriginKind::kRemote,
                         "https://trusted.example/page")
                  .ok());
  EXPECT_FALSE(general
                   .admit("plugin:x|remote", "main", "w", OriginKind::kRemote,
                          "https://other.example/page")
                   .ok());
  EXPECT_FALSE(
      general.admit("plugin:x|remote", "main", "w", OriginKind::kLocal).ok());
  // This entry has webview patterns only, so the window label "any" does not matter. The webview
  // label "panel-1" matches "panel-*", while "main" does not.
  EXPECT_TRUE(
      general.admit("plugin:x|local", "any", "panel-1", OriginKind::kLocal)
          .ok());
  EXPECT_FALSE(
      general.admit("plugin:x|local", "any", "main", OriginKind::kLocal).ok());
  EXPECT_FALSE(
      general.admit("plugin:x|denied", "any", "panel-1", OriginKind::kLocal)
          .ok());
  // With own commands checked, one without an entry is refused.
  EXPECT_FALSE(
      general.admit("movefile_to", "main", "main", OriginKind::kLocal).ok());

  // After the admits above, the cache holds exactly one scope, keyed by the id 7.
  ASSERT_EQ(general.command_scope_cache().size(), 1u);
  EXPECT_TRUE(general.command_scope_cache().contains(7));
  // put and get work on the cache reached through a const checker, and a missing key gives an
  // empty optional.
  general.global_scope_cache().put("k", 1);
  EXPECT_EQ(general.global_scope_cache().get("k"), json(1));
  EXPECT_FALSE(general.global_scope_cache().get("other").has_value());
}

}  // namespace
}  // namespace tc
