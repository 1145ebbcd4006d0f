/*
 * Registers the app, path and http plugin commands on a router that admits everything and whose
 * dispatcher knows no own command, then checks the single answer to each. App answers come from
 * the Configuration and from the shell version given at registration. Path answers come from env_.
 * Fetch is checked against the permission checker's scope.
 */
#include "bridge/plugin_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace tc {
namespace {

using nlohmann::json;

// Routes to the display-free plugin commands, everything admitted, and gives
// the one answer as "ok <json>" or "error <json>".
class PluginCommandsTest : public testing::Test {
 protected:
  PluginCommandsTest()
      : checker_(build_manifest_table(), build_permission_set().value()),
        router_([](const CommandRequest&) { return std::nullopt; },
                [](Invocation) { return false; }) {
    Configuration config;
    config.product_name = "Tessaray-Corvelle";
    config.version = "0.1.0";
    config.identifier = "org.tessaray.corvelle";
    add_app_commands(router_, config, "9.9.9");
    // Set before add_path_commands, and resolve_directory 21 is expected to return this home.
    env_.home = "/home/me";
    add_path_commands(router_, env_);
    add_http_commands(router_, checker_);
  }

  std::string answer(const std::string& command, json args = json::object()) {
    std::string text;
    router_.route(CommandRequest{command, std::move(args), "main", "main", true, ""},
                  Reply([&text](bool success, std::string body) {
                    text = (success ? "ok " : "error ") + body;
                  }));
    return text;
  }

  PermissionChecker checker_;
  PathEnvironment env_;
  CommandRouter router_;
};

TEST_F(PluginCommandsTest, AnswerFromTheConfigurationTheEnvironmentAndTheScope) {
  struct Case {
    const char* command;
    json args;
    const char* want;
  } cases[] = {
      {"plugin:app|name", json::object(), "ok \"Tessaray-Corvelle\""},
      {"plugin:app|version", json::object(), "ok \"0.1.0\""},
      {"plugin:app|identifier", json::object(), "ok \"org.tessaray.corvelle\""},
      {"plugin:app|shell_version", json::object(), "ok \"9.9.9\""},
      {"plugin:app|bundle_type", json::object(), "ok null"},
      {"plugin:path|resolve_directory", {{"directory", 21}}, "ok \"/home/me\""},
      {"plugin:http|fetch", {{"clientConfig", {{"url", "https://tessaray.example/"}}}},
       "error \"url not allowed on the configured scope: https://tessaray.example/\""},
      {"plugin:http|fetch", json::object(),
       "error \"invalid args for command plugin:http|fetch: missing the url\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(answer(c.command, c.args), c.want);
  }
}

}  // namespace
}  // namespace tc
