// The wire form of the command bridge: how an invocation arrives over the
// ipc scheme or the message channel, the per-run invocation key, and which
// senders are answered at all. GTK-free and stateless; safe on any thread.
#pragma once

#include "base/result.h"
#include "bridge/command_router.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

inline constexpr std::string_view kKeyHeader = "Tc-Invoke-Key";
inline constexpr std::string_view kCallbackHeader = "Tc-Callback";
inline constexpr std::string_view kErrorHeader = "Tc-Error";
// The arguments of an ipc request, percent-encoded: never its body, which the
// shell does not read (WebKitGTK's UI process crashes reading a body that
// holds a Blob, and nothing in the request tells one apart beforehand).
inline constexpr std::string_view kArgumentsHeader = "Tc-Arguments";
inline constexpr std::string_view kBytesContentType = "application/octet-stream";
inline constexpr std::string_view kChannelName = "__shell_ipc__";
// The script world that alone holds the message channel: only the shell's own
// script, in the top frame of the application origin, runs there.
inline constexpr std::string_view kChannelWorld = "tc-shell-bridge";
// The only origin whose requests and messages the bridge answers.
inline constexpr std::string_view kPageOrigin = "app://localhost";

struct BridgeMessage {
  std::string command;
  Arguments arguments;
  std::string callback;
  std::string error;
};

// 32 lower-case hex digits from the system's random source; fails only if
// that source does.
Result<std::string> new_invocation_key();

// Compares in time independent of where the texts differ. An empty expected
// key matches nothing.
bool key_matches(std::string_view expected, std::string_view given);

// An ipc request is answered only when its Origin header is the application
// origin and it carries the run's key; checked before anything else of the
// request is read. Anything else is dropped unanswered.
bool ipc_request_admitted(std::string_view origin, std::string_view expected_key,
                          std::string_view given_key);

// A channel message is answered only while the main frame shows the
// application origin (`main_frame_uri`) and when it carries the run's key.
bool channel_message_admitted(std::string_view main_frame_uri, std::string_view expected_key,
                              std::string_view given_key);

// True for a URL of the application origin (app://localhost, any path).
bool is_page_url(std::string_view uri);

// True when the Content-Type of an ipc request names a kind of arguments the
// bridge sends: JSON text or raw bytes.
bool is_bridge_arguments_type(std::string_view content_type);

// An ipc request: path "/" + encodeURIComponent(command); `arguments` is the
// kArgumentsHeader value, the percent-encoded JSON text, or raw bytes when the
// content type is kBytesContentType (absent: no arguments). Any other content
// type, or a malformed escape, is an error.
Result<BridgeMessage> parse_ipc_request(std::string_view path, std::string_view content_type,
                                        std::string_view arguments,
                                        std::string_view callback, std::string_view error);

// A message-channel message: the JSON text {cmd, callback, error, key, args}
// or, for raw bytes, {..., bytes: [numbers]}. `key` receives the key it carried.
Result<BridgeMessage> parse_channel_message(std::string_view text, std::string& key);

// The message channel's answer text, read by the page script.
std::string channel_reply_text(bool success, const std::string& json);

}  // namespace tc
