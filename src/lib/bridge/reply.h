// The one answer that goes back to the page for an invocation, whoever
// answers it (a plugin command, the dispatcher, the bridge itself). Copies
// share one channel: the first answer is sent, later ones are dropped, and
// when the last copy goes away unanswered the page gets kDroppedText, so its
// promise always settles. Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/compact_json.h"

namespace tc {

inline constexpr std::string_view kDroppedText = "the command ended without a reply";

class Reply {
 public:
  // success: body is JSON text; failure: body is the JSON error value as text.
  using Sink = std::function<void(bool success, std::string json)>;

  explicit Reply(Sink sink);

  // Sends a success whose body is `json_body` (a JSON text).
  void resolve(std::string json_body) const;
  void resolve_json(const nlohmann::json& value) const { resolve(to_compact_json(value)); }
  // Sends a failure carrying `error` (written as compact JSON).
  void reject(const nlohmann::json& error) const;
  void reject_text(std::string_view text) const { reject(nlohmann::json(std::string(text))); }
  // Sends a body or error value that is already JSON text.
  void send(bool success, std::string json) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tc
