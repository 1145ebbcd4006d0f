/*
 * Tests serve_embedded, which answers a request path from an EmbeddedFileTable, and
 * policy_with_hashes, which adds page hashes to a Content-Security-Policy. Request paths are
 * percent-decoded and normalised, and any that resolve to no file fall back to /index.html. Only
 * HTML responses carry a policy header, and that header gains a script-src built from 'self' and
 * the page's hashes. A table with no /index.html answers 500, naming the file it could not find.
 */
#include "context/embedded_asset_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "fixture_table.h"

namespace tc {
namespace {

// These are the two script-src sources expected for the fixture's /index.html, in this order;
// embedded_file_table_test expects the same strings from hashes_for_page.
const char kBundleHash[] = "'sha256-lMuWz0zXIdS7xRDmQPIoxH7zoPaRLPrHt26ndHzowYM='";
const char kInlineHash[] = "'sha256-E5YacOM1iE0ZWtYgYGCpj3/e60OMdLR011kWxdsiFjk='";

// This policy has no script-src or style-src, so any such directive in a response comes from page
// hashes.
ContentSecurityPolicy configured_policy() {
  ContentSecurityPolicy policy;
  policy["default-src"] = {"'self'", "customprotocol:", "asset:"};
  policy["connect-src"] = {"ipc:", "ipc://localhost"};
  policy["img-src"] = {"'self'", "asset:", "asset://localhost", "blob:", "data:"};
  return policy;
}

// Returns the first header whose name matches exactly, case included, or nullptr when none does.
const std::string* header(const AssetResponse& r, std::string_view name) {
  for (const auto& [key, value] : r.headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

// The header value split back into directive -> sources, order-free.
std::map<std::string, std::vector<std::string>> parse_policy(const std::string& value) {
  // Each piece between ';' characters is split into words: the first word names the directive and
  // the rest are its sources. Directive order is lost in the map, while source order is kept and
  // checked.
  std::map<std::string, std::vector<std::string>> out;
  std::stringstream directives(value);
  for (std::string directive; std::getline(directives, directive, ';');) {
    std::stringstream words(directive);
    std::string name;
    words >> name;
    auto& sources = out[name];
    for (std::string word; words >> word;) sources.push_back(word);
  }
  return out;
}

class ServeEmbeddedTest : public ::testing::Test {
 protected:
  AssetResponse serve(std::string_view path) {
    return serve_embedded(table_, configured_policy(), path);
  }
  EmbeddedFileTable table_ = fixture_embedded_file_table();
};

TEST_F(ServeEmbeddedTest, PathsAndFallbacksReachTheRightFile) {
  const struct {
    const char* path;
    const char* file;
    const char* type;
    bool policy;
  } cases[] = {
      {"/", "/index.html", "text/html", true},
      {"", "/index.html", "text/html", true},
      {"/index.html", "/index.html", "text/html", true},
      {"/index.html/", "/index.html", "text/html", true},
      {"/index", "/index.html", "text/html", true},
      {"/missing.png", "/index.html", "text/html", true},
      {"/INDEX.HTML", "/index.html", "text/html", true},
      {"/assets/index-BOqSATRK.js", "/assets/index-BOqSATRK.js", "text/javascript", false},
      {"/assets/index-BPjxvANe.css", "/assets/index-BPjxvANe.css", "text/css", false},
      {"/%61ssets/index-BPjxvANe%2Ecss", "/assets/index-BPjxvANe.css", "text/css", false},
      {"/assets\\index-BPjxvANe.css", "/assets/index-BPjxvANe.css", "text/css", false},
      {"/assets//./index-BPjxvANe.css", "/assets/index-BPjxvANe.css", "text/css", false},
      {"/skm.jpg", "/skm.jpg", "image/jpeg", false},
      {"/vite.svg", "/vite.svg", "image/svg+xml", false},
      {"/logo.svg", "/logo.svg", "image/svg+xml", false},
      {"/%FF%FE.js", "/index.html", "text/html", true},
      {"/../index.html", "/index.html", "text/html", true},
      {"/%", "/index.html", "text/html", true},
  };
  // Every path answers 200. '%61' and '%2E' decode to 'a' and '.', a backslash separates like '/',
  // and '//' and '/./' collapse. Case mismatches, invalid escapes, a lone '%' and '..' above the
  // root all fall back to /index.html. Only text/html responses carry the policy header.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const AssetResponse r = serve(c.path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, read_fixture(c.file));
    EXPECT_EQ(r.content_type, c.type);
    ASSERT_NE(header(r, "Content-Type"), nullptr);
    EXPECT_EQ(*header(r, "Content-Type"), c.type);
    EXPECT_EQ(header(r, "Content-Security-Policy") != nullptr, c.policy);
  }
}

TEST_F(ServeEmbeddedTest, HostDocumentPolicyGainsScriptSrcWithBothHashes) {
  const AssetResponse r = serve("/");
  ASSERT_NE(header(r, "Content-Security-Policy"), nullptr);
  const auto policy = parse_policy(*header(r, "Content-Security-Policy"));
  // The three configured directives plus the added script-src; no style-src appears because the
  // page has only script hashes.
  EXPECT_EQ(policy.size(), 4u);
  EXPECT_EQ(policy.at("script-src"),
            (std::vector<std::string>{"'self'", kBundleHash, kInlineHash}));
  EXPECT_EQ(policy.at("default-src"),
            (std::vector<std::string>{"'self'", "customprotocol:", "asset:"}));
  EXPECT_EQ(policy.at("connect-src"), (std::vector<std::string>{"ipc:", "ipc://localhost"}));
  EXPECT_EQ(policy.at("img-src"),
            (std::vector<std::string>{"'self'", "asset:", "asset://localhost", "blob:", "data:"}));
}

// An absent directive is created as 'self' followed by the hashes. An existing one keeps its
// sources in order, gets 'self' appended only if it lacks it, then takes the hashes of its kind in
// input order. With no hashes the policy comes back unchanged.
TEST(PolicyWithHashes, ExtendsCreatesAndAddsSelfOnce) {
  const HashEntry hashes[] = {{HashKind::kScript, "'sha256-a'"},
                              {HashKind::kStyle, "'sha256-s'"},
                              {HashKind::kScript, "'sha256-b'"}};
  ContentSecurityPolicy with_self;
  with_self["script-src"] = {"'self'", "https://x.example"};
  ContentSecurityPolicy without_self;
  without_self["script-src"] = {"https://x.example"};
  const struct {
    const char* name;
    ContentSecurityPolicy policy;
    std::vector<std::string> script;
  } cases[] = {
      {"absent", {}, {"'self'", "'sha256-a'", "'sha256-b'"}},
      {"with self", with_self, {"'self'", "https://x.example", "'sha256-a'", "'sha256-b'"}},
      {"without self", without_self, {"https://x.example", "'self'", "'sha256-a'", "'sha256-b'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = policy_with_hashes(c.policy, hashes);
    EXPECT_EQ(out.at("script-src"), c.script);
    EXPECT_EQ(out.at("style-src"), (std::vector<std::string>{"'self'", "'sha256-s'"}));
  }
  EXPECT_TRUE(policy_with_hashes(with_self, {}) == with_self);
}

TEST(ServeEmbedded, WithoutAHostDocumentNothingIsFound) {
  const EmbeddedFileTable empty{};
  const AssetResponse r = serve_embedded(empty, {}, "/missing.png");
  // With no host document to fall back to, the status is 500 and the message names the file
  // without its leading slash; "/" is reported as index.html.
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(text_of(r.body), "asset not found: missing.png");
  EXPECT_EQ(header(r, "Content-Security-Policy"), nullptr);
  EXPECT_EQ(text_of(serve_embedded(empty, {}, "/").body), "asset not found: index.html");
}

}  // namespace
}  // namespace tc
