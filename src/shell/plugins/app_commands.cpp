// The core app commands the page may ask for: who the application is.
#include "shell/runtime_private.h"
#include "shell/shell.h"

namespace tc::shell {

// Each of these commands answers with a value taken when they are installed, from the
// configuration or shell_version(). A later change to the configuration is not seen in their
// replies.
void install_app_commands(Runtime& runtime) {
  const Configuration& config = runtime.context.configuration;
  // Wraps a value in a handler that ignores its arguments and resolves with its own moved-in copy
  // on every call.
  auto constant = [](nlohmann::json value) {
    return [value = std::move(value)](const nlohmann::json&, Reply reply) { reply.resolve_json(value); };
  };
  runtime.router.add_plugin_command("plugin:app|version", constant(config.version));
  runtime.router.add_plugin_command("plugin:app|name", constant(config.product_name));
  runtime.router.add_plugin_command("plugin:app|identifier", constant(config.identifier));
  runtime.router.add_plugin_command("plugin:app|shell_version", constant(shell_version()));
  // Not installed from a package: there is no bundle type to report.
  runtime.router.add_plugin_command("plugin:app|bundle_type", constant(nullptr));
}

// Each path command sends its name and arguments to run_path_command with this run's path
// environment. A success resolves with the JSON result and an error rejects with its text. The
// handlers hold the runtime by reference, so they must not outlive it.
void install_path_commands(Runtime& runtime) {
  for (const char* name : {"join", "resolve_directory", "basename", "dirname", "extname",
                           "is_absolute", "normalize", "resolve"}) {
    runtime.router.add_plugin_command(
        std::string("plugin:path|") + name,
        [&runtime, command = std::string(name)](const nlohmann::json& args, Reply reply) {
          auto result = run_path_command(command, args, runtime.path_environment);
          if (result) reply.resolve_json(result.value());
          else reply.reject_text(result.error());
        });
  }
}

}  // namespace tc::shell
