/*
 * Registers plugin commands on the router: constant answers for app metadata, one wrapper per path
 * command that turns run_path_command's result into a resolve or a reject, and an HTTP fetch
 * handler that always rejects. The path and HTTP handlers capture env and checker by reference, so
 * both must outlive the router.
 */
#include "bridge/plugin_commands.h"

#include <nlohmann/json.hpp>

namespace tc {

void add_app_commands(CommandRouter& router, const Configuration& config,
                      const std::string& shell_version) {
  // Each handler owns its moved-in copy of the value and answers with it whatever the arguments.
  auto constant = [](nlohmann::json value) {
    return [value = std::move(value)](const nlohmann::json&, Reply reply) { reply.resolve_json(value); };
  };
  router.add_plugin_command("plugin:app|version", constant(config.version));
  router.add_plugin_command("plugin:app|name", constant(config.product_name));
  router.add_plugin_command("plugin:app|identifier", constant(config.identifier));
  router.add_plugin_command("plugin:app|shell_version", constant(shell_version));
  // Not installed from a package: there is no bundle type to report.
  router.add_plugin_command("plugin:app|bundle_type", constant(nullptr));
}

void add_path_commands(CommandRouter& router, const PathEnvironment& env) {
  for (const char* name : {"join", "resolve_directory", "basename", "dirname", "extname",
                           "is_absolute", "normalize", "resolve"}) {
    router.add_plugin_command(
        std::string("plugin:path|") + name,
        [&env, command = std::string(name)](const nlohmann::json& args, Reply reply) {
          auto result = run_path_command(command, args, env);
          if (result) reply.resolve_json(result.value());
          else reply.reject_text(result.error());
        });
  }
}

void add_http_commands(CommandRouter& router, const PermissionChecker& checker) {
  router.add_plugin_command(
      "plugin:http|fetch", [&checker](const nlohmann::json& args, Reply reply) {
        std::string url;
        // The URL comes from args.clientConfig.url when clientConfig exists, otherwise from
        // args.url; a missing, non-string or empty url is refused.
        const nlohmann::json* config = args.is_object() && args.contains("clientConfig")
                                           ? &args["clientConfig"] : &args;
        if (config->is_object() && config->contains("url") && (*config)["url"].is_string())
          url = (*config)["url"].get<std::string>();
        if (url.empty()) {
          reply.reject_text("invalid args for command plugin:http|fetch: missing the url");
          return;
        }
        // Both outcomes reject: an admitted URL gets the not-available text, so the page can tell
        // a scope refusal from a missing client.
        if (url_admitted(checker.global_scope("http"), url)) {
          reply.reject_text(not_available_text("plugin:http|fetch"));
          return;
        }
        reply.reject_text("url not allowed on the configured scope: " + url);
      });
}

}  // namespace tc
