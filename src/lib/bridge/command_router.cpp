/*
 * Routes each page request through three stages. The admit check may refuse it; names that are not
 * shell commands go to the dispatcher; shell commands run the registered plugin command, which
 * requires JSON arguments. Every outcome, a thrown exception included, ends in a reply.
 */
#include "bridge/command_router.h"

#include <exception>
#include <utility>

#include "permissions/permission_checker.h"

namespace tc {

std::string not_available_text(std::string_view key) {
  return "Command " + std::string(key) + " is not available on this platform";
}

std::string command_not_found_text(std::string_view name) {
  std::string text = "Command ";
  text += name;
  text += " not found";
  return text;
}

CommandRouter::CommandRouter(AdmitFunction admit, CommandDispatcher dispatch)
    : admit_(std::move(admit)), dispatch_(std::move(dispatch)) {}

void CommandRouter::add_plugin_command(std::string key, PluginCommand command) {
  plugin_commands_.insert_or_assign(std::move(key), std::move(command));
}

void CommandRouter::route(CommandRequest request, Reply reply) const noexcept {
  // Copied before the try because the dispatcher branch moves request.name away, yet the not-found
  // and catch-all texts still need it.
  const std::string name = request.name;
  try {
    if (auto refusal = admit_(request)) {
      reply.reject_text(*refusal);
      return;
    }
    if (!is_shell_command(request.name)) {
      if (!dispatch_(Invocation{std::move(request.name), std::move(request.arguments), reply, {}})) {
        reply.reject_text(command_not_found_text(name));
      }
      return;
    }
    // Plugin keys hold the full name, such as "plugin:path|join", so the request name is looked up
    // as is.
    auto it = plugin_commands_.find(request.name);
    if (it == plugin_commands_.end()) {
      reply.reject_text(not_available_text(request.name));
      return;
    }
    const auto* json_args = std::get_if<nlohmann::json>(&request.arguments);
    if (!json_args) {
      reply.reject_text("invalid args for command " + request.name +
                        ": expected JSON arguments, the IPC call used a bytes payload");
      return;
    }
    it->second(*json_args, reply);
  } catch (const std::exception& e) {
    reply.reject_text(e.what());
  } catch (...) {
    reply.reject_text("unexpected failure while running " + name);
  }
}

}  // namespace tc
