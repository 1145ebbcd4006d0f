// One invocation of one of the application's own commands, as the bridge hands
// it to the dispatcher (commands/dispatcher.h). A plain value, moved from the
// bridge to the dispatcher; not shared across threads.
#pragma once

#include <any>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "bridge/reply.h"

namespace tc {

// The arguments of an invocation: the JSON value the page sent (always an
// object), or the raw bytes it sent instead.
using Arguments = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

struct Invocation {
  std::string name;
  Arguments arguments;
  // The bridge's reply for this invocation: exactly one answer goes through it.
  Reply responder;
  // The shell's permission data for this call: never read by the dispatcher,
  // only released with the invocation.
  std::any permission_data;
};

}  // namespace tc
