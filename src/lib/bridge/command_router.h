// Routes one invocation from the page: shell commands ("plugin:" names) go
// through the permission check to the plugin that offers them, the
// application's own commands to the installed handler. GTK-free; main thread.
#pragma once

#include "bridge/reply.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tc {

using Arguments = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

struct CommandRequest {
  std::string name;
  Arguments arguments;
  std::string window_label;
  std::string webview_label;
  bool local_page = false;  // the page is one the shell serves itself
  std::string page_url;
};

// A plugin command: answers through the reply, now or later.
using PluginCommand = std::function<void(const nlohmann::json& args, Reply reply)>;
// The permission check: nullopt admits, a text refuses with that text.
using AdmitFunction = std::function<std::optional<std::string>(const CommandRequest&)>;
// The application's own commands: must answer through the reply, including
// the not-found answer for a name it does not know.
using OwnCommandHandler = std::function<void(CommandRequest, Reply reply)>;

class CommandRouter {
 public:
  CommandRouter(AdmitFunction admit, OwnCommandHandler own);

  // key: "plugin:" + plugin + "|" + command. A later entry replaces an earlier.
  void add_plugin_command(std::string key, PluginCommand command);

  // Answers exactly once through `reply`, whatever happens.
  void route(CommandRequest request, Reply reply) const noexcept;

 private:
  AdmitFunction admit_;
  OwnCommandHandler own_;
  std::map<std::string, PluginCommand, std::less<>> plugin_commands_;
};

// The answer for an admitted shell command that this platform does not offer.
std::string not_available_text(std::string_view key);

}  // namespace tc
