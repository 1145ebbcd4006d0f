/*
 * Checks the bridge's wire layer: random invocation keys and their exact comparison, and the
 * origin-and-key gate for IPC requests and channel messages. It also covers the content types
 * whose bodies are read, decoding of IPC requests and channel messages into the same command,
 * arguments, callback and error fields, and the page scripts that carry the key.
 */
#include "bridge/wire_format.h"

#include <gtest/gtest.h>

#include "bridge/page_scripts.h"

namespace tc {
namespace {


TEST(InvocationKey, FreshRandomHexAndComparedExactly) {
  auto a = new_invocation_key();
  auto b = new_invocation_key();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.value().size(), 32u);
  EXPECT_EQ(a.value().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a.value(), b.value());

  struct Case { const char* name; std::string expected, given; bool match; };
  const std::string k = a.value();
  // The comparison is exact and case-sensitive. "last digit" changes only the final character. An
  // empty expected key matches nothing, not even an empty given key.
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

// Only the application origin is answered, and then only with the key; the
// origin is checked whatever the key says.
TEST(BridgeGate, AnswersOnlyTheApplicationOriginWithTheKey) {
  const std::string k = "0123456789abcdef0123456789abcdef";
  struct Case { const char* name; std::string_view origin; std::string given; bool admitted; };
  const Case ipc[] = {
      {"own page", "app://localhost", k, true},
      {"own page, wrong key", "app://localhost", std::string(32, '0'), false},
      {"own page, no key", "app://localhost", "", false},
      {"sandboxed frame", "null", k, false},
      {"remote page", "https://tessaray.example", k, false},
      {"another scheme", "asset://localhost", k, false},
      {"another port", "app://localhost:8080", k, false},
      {"look-alike host", "app://localhost.example", k, false},
      {"with a path", "app://localhost/", k, false},
      {"no Origin header", "", k, false},
  };
  for (const auto& c : ipc) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ipc_request_admitted(c.origin, k, c.given), c.admitted);
  }
  const Case channel[] = {
      {"own page", "app://localhost/index.html", k, true},
      {"own origin, bare", "app://localhost", k, true},
      {"own page, wrong key", "app://localhost/index.html", "f", false},
      {"remote page", "https://tessaray.example/", k, false},
      {"file", "file:///etc/passwd", k, false},
      {"look-alike host", "app://localhost.example/", k, false},
      {"no page yet", "", k, false},
  };
  for (const auto& c : channel) {
    SCOPED_TRACE(c.name);
    // The channel receives the page URL, not an Origin header, so a path after the origin is
    // accepted here while another host or scheme is not.
    EXPECT_EQ(channel_message_admitted(c.origin, k, c.given), c.admitted);
  }
}

// A body is read only when it is of a kind the bridge sends: a Blob or a
// form comes with its own type (or none) and is refused unread.
TEST(BridgeGate, ReadsOnlyJsonAndByteArguments) {
  struct Case { const char* type; bool readable; };
  const Case cases[] = {
      {"application/json", true},
      {"application/json; charset=UTF-8", true},
      {"Application/JSON", true},
      {"application/octet-stream", true},
      {" application/octet-stream ;x=1", true},
      {"", false},
      {"text/plain;charset=UTF-8", false},
      {"multipart/form-data; boundary=----x", false},
      {"image/jpeg", false},
      {"application/jsonx", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Only the media type before ';' counts, trimmed and compared without regard to case. It must
    // be exactly JSON or octet-stream, so "application/jsonx" is refused.
    EXPECT_EQ(is_bridge_arguments_type(c.type), c.readable);
    // "%7B%7D" is an encoded empty object, so only the type decides whether parsing succeeds.
    EXPECT_EQ(bool(parse_ipc_request("/open_folder", c.type, "%7B%7D", "", "")), c.readable);
  }
}

TEST(IpcRequest, DecodesTheNameAndTheArguments) {
  // As encodeURIComponent writes {"paths":["C:\\a","b"]}.
  auto m = parse_ipc_request("/plugin%3Apath%7Cjoin", "application/json",
                             "%7B%22paths%22%3A%5B%22C%3A%5C%5Ca%22%2C%22b%22%5D%7D", "1", "2");
  ASSERT_TRUE(m) << m.error();
  // The leading "/" is dropped and the rest is percent-decoded into the command name; the
  // arguments are decoded the same way and then parsed as JSON.
  EXPECT_EQ(m.value().command, "plugin:path|join");
  EXPECT_EQ(std::get<nlohmann::json>(m.value().arguments)["paths"][0], "C:\\a");
  EXPECT_EQ(m.value().callback, "1");
  EXPECT_EQ(m.value().error, "2");

  auto raw = parse_ipc_request("/get_exit", "application/octet-stream", "%00%ff%07", "3", "4");
  ASSERT_TRUE(raw);
  // An octet-stream body becomes raw bytes, with "%00" and "%ff" decoded to 0 and 255.
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw.value().arguments),
            (std::vector<std::uint8_t>{0, 255, 7}));

  auto empty = parse_ipc_request("/open_folder", "application/json; charset=UTF-8", "", "", "");
  ASSERT_TRUE(empty);
  // An empty JSON body reads as an empty object.
  EXPECT_EQ(std::get<nlohmann::json>(empty.value().arguments), nlohmann::json::object());

  // Chinese and spaces survive encodeURIComponent and back.
  auto cn = parse_ipc_request("/%E9%80%89%20x", "application/json",
                              "%7B%22p%22%3A%22%E7%85%A7%E7%89%87%20a%22%7D", "", "");
  ASSERT_TRUE(cn);
  EXPECT_EQ(cn.value().command, "选 x");
  EXPECT_EQ(std::get<nlohmann::json>(cn.value().arguments)["p"], "照片 a");
}

TEST(IpcRequest, MalformedRequestsAreErrors) {
  struct Case { const char* name; std::string path; std::string arguments; };
  const Case cases[] = {
      {"no name", "/", "%7B%7D"},
      {"bad escape", "/open%2", "%7B%7D"},
      {"non-hex escape", "/open%zz", "%7B%7D"},
      {"bad json", "/open_folder", "%7B%22path%22%3A"},
      {"bad escape in the arguments", "/open_folder", "%7B%7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A bare "/", a truncated or non-hex escape, or arguments that fail to decode or parse all
    // make the parse fail.
    EXPECT_FALSE(parse_ipc_request(c.path, "application/json", c.arguments, "", ""));
  }
}

TEST(ChannelMessage, CarriesTheSameFields) {
  std::string key;
  auto m = parse_channel_message(
      R"({"cmd":"movefile_to","callback":5,"error":6,"key":"k1","args":"{\"filePath\":\"/a.jpg\"}"})", key);
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(key, "k1");
  EXPECT_EQ(m.value().command, "movefile_to");
  // Numeric callback and error ids become strings, and "args" is itself a JSON string that is
  // parsed a second time.
  EXPECT_EQ(m.value().callback, "5");
  EXPECT_EQ(std::get<nlohmann::json>(m.value().arguments)["filePath"], "/a.jpg");

  auto raw = parse_channel_message(R"({"cmd":"x","callback":1,"error":2,"key":"k","bytes":[1,2]})", key);
  ASSERT_TRUE(raw);
  // "bytes" is an array of numbers from 0 to 255. A value of 256, an "args" that is an object
  // rather than a string, and a message without "cmd" are all refused.
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw.value().arguments), (std::vector<std::uint8_t>{1, 2}));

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
  std::string script = shell_interface_script("0123456789abcdef0123456789abcdef");
  EXPECT_NE(script.find("'0123456789abcdef0123456789abcdef'"), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos);
  EXPECT_NE(script.find("ipc://localhost/"), std::string::npos);
  EXPECT_NE(script.find(kKeyHeader), std::string::npos);
  EXPECT_NE(script.find(kArgumentsHeader), std::string::npos);
  // The channel is reached through the relay only; the relay holds no key.
  EXPECT_EQ(script.find(kChannelName), std::string::npos);
  std::string relay = channel_relay_script();
  EXPECT_EQ(relay.find('@'), std::string::npos);
  EXPECT_NE(relay.find(kChannelName), std::string::npos);
  EXPECT_EQ(relay.find("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace tc
