// The wire form of the command bridge: how an invocation arrives over the
// ipc scheme or the message channel, and the per-run invocation key.
// GTK-free and stateless; safe on any thread.
#pragma once

#include "base/result.h"
#include "shell/command_router.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc::shell {

inline constexpr std::string_view kKeyHeader = "Tc-Invoke-Key";
inline constexpr std::string_view kCallbackHeader = "Tc-Callback";
inline constexpr std::string_view kErrorHeader = "Tc-Error";
inline constexpr std::string_view kBytesContentType = "application/octet-stream";
inline constexpr std::string_view kChannelName = "__shell_ipc__";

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

// An ipc request: path "/" + encodeURIComponent(command), the body as JSON
// text, or raw bytes when the content type is kBytesContentType.
Result<BridgeMessage> parse_ipc_request(std::string_view path, std::string_view content_type,
                                        std::vector<std::uint8_t> body,
                                        std::string_view callback, std::string_view error);

// A message-channel message: the JSON text {cmd, callback, error, key, args}
// or, for raw bytes, {..., bytes: [numbers]}. `key` receives the key it carried.
Result<BridgeMessage> parse_channel_message(std::string_view text, std::string& key);

// The message channel's answer text, read by the page script.
std::string channel_reply_text(bool success, const std::string& json);

}  // namespace tc::shell
