/*
 * Tests the bridge between the page and the shell. This covers the per-run invocation key and its
 * exact comparison, and parsing an IPC request from its URL path, content type and body. It also
 * covers parsing a channel message sent as JSON and the generated page script that carries the
 * key. Both parsers yield the same fields: command, arguments as either JSON or raw bytes,
 * callback and error.
 */
#include "shell/bridge_protocol.h"

#include <gtest/gtest.h>

#include "shell/page_scripts.h"

namespace tc::shell {
namespace {

// Copies the characters of the string, byte for byte, into a vector.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(InvocationKey, FreshRandomHexAndComparedExactly) {
  auto a = new_invocation_key();
  auto b = new_invocation_key();
  ASSERT_TRUE(a && b);
  // A key is 32 lowercase hex characters, and two calls give different keys.
  EXPECT_EQ(a.value().size(), 32u);
  EXPECT_EQ(a.value().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a.value(), b.value());

  struct Case { const char* name; std::string expected, given; bool match; };
  const std::string k = a.value();
  // Matching is exact: a prefix, an extra character, a changed last digit or a change of case all
  // fail. An empty expected key matches nothing, not even an empty given key.
  const Case cases[] = {
      {"same", k, k, true},
      {"missing", k, "", false},
      {"prefix", k, k.substr(0, 31), false},
      {"longer", k, k + "0", false},
      {"last digit", k, k.substr(0, 31) + (k[31] == '0' ? "1" : "0"), false},
      {"upper case", "abcdef", "ABCDEF", false},
      {"no key configured", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(key_matches(c.expected, c.given), c.match);
  }
}

TEST(IpcRequest, DecodesTheNameAndTheBody) {
  // The leading slash is dropped and the rest is percent-decoded, so %3A becomes ':' and %7C
  // becomes '|'. A JSON body is parsed, and the callback and error ids pass through as strings.
  auto m = parse_ipc_request("/plugin%3Apath%7Cjoin", "application/json",
                             bytes(R"({"paths":["C:\\a","b"]})"), "1", "2");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m.value().command, "plugin:path|join");
  EXPECT_EQ(std::get<nlohmann::json>(m.value().arguments)["paths"][0], "C:\\a");
  EXPECT_EQ(m.value().callback, "1");
  EXPECT_EQ(m.value().error, "2");

  auto raw = parse_ipc_request("/get_exit", "application/octet-stream", {0, 255, 7}, "3", "4");
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw.value().arguments),
            (std::vector<std::uint8_t>{0, 255, 7}));

  // A charset parameter still counts as JSON, and an empty JSON body becomes an empty object.
  auto empty = parse_ipc_request("/open_folder", "application/json; charset=UTF-8", {}, "", "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(std::get<nlohmann::json>(empty.value().arguments), nlohmann::json::object());

  // Chinese and spaces survive encodeURIComponent and back.
  auto cn = parse_ipc_request("/%E9%80%89%20x", "application/json", bytes("{}"), "", "");
  ASSERT_TRUE(cn);
  EXPECT_EQ(cn.value().command, "选 x");
}

TEST(IpcRequest, MalformedRequestsAreErrors) {
  struct Case { const char* name; std::string path; std::string body; };
  // Each of these fails: a path with no name, a '%' without two hex digits after it, and a JSON
  // body that stops partway.
  const Case cases[] = {
      {"no name", "/", "{}"},
      {"bad escape", "/open%2", "{}"},
      {"non-hex escape", "/open%zz", "{}"},
      {"bad json", "/open_folder", "{\"path\":"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse_ipc_request(c.path, "application/json", bytes(c.body), "", ""));
  }
}

TEST(ChannelMessage, CarriesTheSameFields) {
  std::string key;
  auto m = parse_channel_message(
      R"({"cmd":"movefile_to","callback":5,"error":6,"key":"k1","args":"{\"filePath\":\"/a.jpg\"}"})", key);
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(key, "k1");
  EXPECT_EQ(m.value().command, "movefile_to");
  EXPECT_EQ(m.value().callback, "5");
  EXPECT_EQ(std::get<nlohmann::json>(m.value().arguments)["filePath"], "/a.jpg");

  auto raw = parse_channel_message(R"({"cmd":"x","callback":1,"error":2,"key":"k","bytes":[1,2]})", key);
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw.value().arguments), (std::vector<std::uint8_t>{1, 2}));

  // These are refused: text that is not an object, a message with no "cmd", a byte value of 256,
  // and "args" given as an object instead of a string.
  const char* bad[] = {
      "not json", R"([1])", R"({"callback":1,"error":2,"key":"k","args":"{}"})",
      R"({"cmd":"x","callback":1,"error":2,"key":"k","bytes":[256]})",
      R"({"cmd":"x","callback":1,"error":2,"key":"k","args":{}})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_channel_message(text, key));
  }
  // The key is known even when the rest is malformed, so a wrong key stays unanswered.
  EXPECT_FALSE(parse_channel_message(R"({"key":"k9"})", key));
  EXPECT_EQ(key, "k9");
}

TEST(PageScripts, ShellInterfaceCarriesTheKeyAndNoPlaceholders) {
  // The key is embedded in single quotes, no '@' placeholders remain, and the IPC URL and key
  // header name appear in the script.
  std::string script = shell_interface_script("0123456789abcdef0123456789abcdef");
  EXPECT_NE(script.find("'0123456789abcdef0123456789abcdef'"), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos);
  EXPECT_NE(script.find("ipc://localhost/"), std::string::npos);
  EXPECT_NE(script.find(kKeyHeader), std::string::npos);
}

}  // namespace
}  // namespace tc::shell
