// Routes one invocation from the page. The permission check decides first, for
// every command; then shell commands (is_shell_command) go to the plugin that
// offers them, and the application's own commands to the dispatcher. GTK-free;
// main thread.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/invocation.h"
#include "bridge/reply.h"

namespace tc {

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
// The dispatcher of the application's own commands: true when it answered
// through the invocation's responder, false when it declined the name.
using CommandDispatcher = std::function<bool(Invocation)>;

class CommandRouter {
 public:
  CommandRouter(AdmitFunction admit, CommandDispatcher dispatch);

  // key: "plugin:" + plugin + "|" + command. A later entry replaces an earlier.
  void add_plugin_command(std::string key, PluginCommand command);

  // Answers exactly once through `reply`, whatever happens; a name the
  // dispatcher declines gets command_not_found_text.
  void route(CommandRequest request, Reply reply) const noexcept;

 private:
  AdmitFunction admit_;
  CommandDispatcher dispatch_;
  std::map<std::string, PluginCommand, std::less<>> plugin_commands_;
};

// The answer for an admitted shell command that this platform does not offer.
std::string not_available_text(std::string_view key);

// "Command {name} not found": the answer for a name the dispatcher declines.
std::string command_not_found_text(std::string_view name);

}  // namespace tc
