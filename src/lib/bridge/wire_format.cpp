/*
 * Mints the per-run invocation key, decides which ipc requests and channel messages are admitted
 * by origin and key, and turns either kind of invocation into a BridgeMessage. The arguments of a
 * BridgeMessage are either parsed JSON or raw bytes. Both parsers send JSON argument text through
 * parse_json_args, so empty text means {} on either path, and both report every failure as a
 * Result error text rather than an exception.
 */
#include "bridge/wire_format.h"

#include "base/ascii.h"
#include "base/compact_json.h"
#include "base/percent_decoding.h"
#include "base/system_random.h"

namespace tc {

Result<std::string> new_invocation_key() {
  // Sixteen random bytes give the 32 hex digits. A failure of the random source is passed on as it
  // is, and no other source is tried.
  auto bytes = system_random_bytes(16);
  if (!bytes) return Result<std::string>::failure(bytes.error());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (std::uint8_t b : bytes.value()) {
    // The high nibble comes first, so byte 0xa7 becomes "a7".
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 15]);
  }
  return key;
}

bool key_matches(std::string_view expected, std::string_view given) {
  // A length mismatch returns at once, so timing can show only whether the lengths differ, not
  // where the texts differ.
  if (expected.empty() || expected.size() != given.size()) return false;
  // Every byte pair is XORed into diff even after a difference is found: for "ab12" against
  // "ab13", only the last pair sets a bit, yet all four pairs are compared.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
  return diff == 0;
}

bool is_page_url(std::string_view uri) {
  if (!uri.starts_with(kPageOrigin)) return false;
  uri.remove_prefix(kPageOrigin.size());
  return uri.empty() || uri.front() == '/';
}

bool ipc_request_admitted(std::string_view origin, std::string_view expected_key,
                          std::string_view given_key) {
  // The Origin header is set by WebKit, not by page scripts; a sandboxed or
  // foreign frame sends its own ("null", "https://...").
  return origin == kPageOrigin && key_matches(expected_key, given_key);
}

bool channel_message_admitted(std::string_view main_frame_uri, std::string_view expected_key,
                              std::string_view given_key) {
  // Both conditions must hold, and an empty expected key refuses every message through
  // key_matches.
  return is_page_url(main_frame_uri) && key_matches(expected_key, given_key);
}

namespace {

// The media type of a Content-Type value, without parameters or spaces.
std::string_view media_type(std::string_view content_type) {
  // Without a ';', find gives npos and substr keeps the whole value: " application/json ;
  // charset=utf-8" becomes "application/json" after the two trims.
  auto type = content_type.substr(0, content_type.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  return type;
}


constexpr std::string_view kJsonContentType = "application/json";

}  // namespace

bool is_bridge_arguments_type(std::string_view content_type) {
  auto type = media_type(content_type);
  return ascii_equal_ignoring_case(type, kJsonContentType) ||
         ascii_equal_ignoring_case(type, kBytesContentType);
}

namespace {


// Empty argument text stands for no arguments and gives {}, so a command that reads keys reports a
// missing key rather than a parse error.
Result<nlohmann::json> parse_json_args(std::string_view command, std::string_view text) {
  if (text.empty()) return nlohmann::json::object();
  // With exceptions off, bad text gives a discarded value instead of throwing.
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded())
    return Result<nlohmann::json>::failure("invalid JSON arguments for command " +
                                           std::string(command));
  return value;
}

}  // namespace

Result<BridgeMessage> parse_ipc_request(std::string_view path, std::string_view content_type,
                                        std::string_view arguments,
                                        std::string_view callback, std::string_view error) {
  // Only one leading "/" is removed, so "//x" decodes to the command name "/x".
  if (path.starts_with('/')) path.remove_prefix(1);
  auto command = percent_decode_strict(path);
  // A name that decodes to empty text is refused here, so the dispatcher never sees one.
  if (!command || command->empty())
    return Result<BridgeMessage>::failure("the command name of the request is malformed");
  if (!is_bridge_arguments_type(content_type))
    return Result<BridgeMessage>::failure(
        "the command bridge reads application/json or application/octet-stream arguments only");
  auto body = percent_decode_strict(arguments);
  if (!body) return Result<BridgeMessage>::failure("the arguments of the request are malformed");
  BridgeMessage message{*command, nlohmann::json(), std::string(callback), std::string(error)};
  // Parameters after ';' (charset) do not change the kind of arguments.
  if (ascii_equal_ignoring_case(media_type(content_type), kBytesContentType)) {
    message.arguments = std::vector<std::uint8_t>(body->begin(), body->end());
    return message;
  }
  auto args = parse_json_args(message.command, *body);
  if (!args) return Result<BridgeMessage>::failure(args.error());
  message.arguments = std::move(args).value();
  return message;
}

Result<BridgeMessage> parse_channel_message(std::string_view text, std::string& key) {
  // The key is cleared first, so a message that fails to parse never leaves the caller holding a
  // key from an earlier message.
  key.clear();
  auto fail = [] { return Result<BridgeMessage>::failure("malformed message on the command channel"); };
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (!value.is_object()) return fail();
  // A missing field reads as empty text and an integer reads as its decimal text (callback 7
  // becomes "7"). Any other type (null, float, object) makes the message malformed.
  auto text_of = [&](const char* name) -> std::optional<std::string> {
    auto it = value.find(name);
    if (it == value.end()) return std::string();
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return std::nullopt;
  };
  auto k = text_of("key");
  if (!k) return fail();
  // The key is stored before the other fields are checked, so the caller still holds the carried
  // key when the message is refused further on.
  key = *k;
  auto cmd = text_of("cmd");
  auto cb = text_of("callback");
  auto err = text_of("error");
  // cmd must be non-empty, while callback and error may be empty or absent.
  if (!cmd || cmd->empty() || !cb || !err) return fail();
  BridgeMessage message{*cmd, nlohmann::json(), *cb, *err};
  // When "bytes" is present it alone supplies the arguments, and "args" is not read.
  if (auto bytes = value.find("bytes"); bytes != value.end()) {
    if (!bytes->is_array()) return fail();
    std::vector<std::uint8_t> raw;
    raw.reserve(bytes->size());
    for (const auto& b : *bytes) {
      // Each element must be an unsigned integer no larger than 255; an element of -1, 256 or 1.5
      // fails the whole message.
      if (!b.is_number_unsigned() || b.get<unsigned>() > 255) return fail();
      raw.push_back(static_cast<std::uint8_t>(b.get<unsigned>()));
    }
    message.arguments = std::move(raw);
    return message;
  }
  auto args = value.find("args");
  // args must be a string that holds JSON text, not a JSON value: {"args":"{}"} is accepted,
  // {"args":{}} is not.
  if (args == value.end() || !args->is_string()) return fail();
  auto parsed = parse_json_args(message.command, args->get_ref<const std::string&>());
  if (!parsed) return Result<BridgeMessage>::failure(parsed.error());
  message.arguments = std::move(parsed).value();
  return message;
}

std::string channel_reply_text(bool success, const std::string& json) {
  // The body goes in as a JSON string, not as a parsed value, so a success with "[1]" carries the
  // string "[1]".
  nlohmann::json reply = {{"ok", success}, {"body", json}};
  return to_compact_json(reply);
}

}  // namespace tc
