// The HTTP client: its scope admits no address, so every fetch is refused.
#include "shell/runtime_private.h"

namespace tc::shell {

// Checks come in order: a missing url rejects as invalid before any scope is consulted, and both
// later branches reject as well.
void install_http_plugin(Runtime& runtime) {
  runtime.router.add_plugin_command(
      "plugin:http|fetch", [&runtime](const nlohmann::json& args, Reply reply) {
        std::string url;
        // Reads the url from "clientConfig" when that key is present, otherwise from the arguments
        // themselves. A url that is not a string, or an empty one, counts as missing.
        const nlohmann::json* config = args.is_object() && args.contains("clientConfig")
                                           ? &args["clientConfig"] : &args;
        if (config->is_object() && config->contains("url") && (*config)["url"].is_string())
          url = (*config)["url"].get<std::string>();
        if (url.empty()) {
          reply.reject_text("invalid args for command plugin:http|fetch: missing the url");
          return;
        }
        // An admitted url still rejects, with the not-available text, so the scope decides only
        // the wording of the refusal.
        if (runtime.url_admitted("http", url)) {
          reply.reject_text(not_available_text("plugin:http|fetch"));
          return;
        }
        reply.reject_text("url not allowed on the configured scope: " + url);
      });
}

}  // namespace tc::shell
