/*
 * Checks run_path_command, which takes a path command name, its JSON arguments and a
 * PathEnvironment and returns either a JSON value or an error text. test_env fixes every folder,
 * so the expected results do not depend on the machine.
 */
#include "bridge/path_commands.h"

#include <gtest/gtest.h>

namespace tc {
namespace {

using nlohmann::json;

PathEnvironment test_env() {
  PathEnvironment env;
  env.home = "/home/u";
  env.data_dir = "/home/u/.local/share";
  env.config_dir = "/home/u/.config";
  env.cache_dir = "/home/u/.cache";
  env.temp_dir = "/tmp";
  env.picture_dir = "/home/u/Pictures";
  env.identifier = "org.tessaray.corvelle";
  // "resolve" starts relative input from here: "a" then "../b" gives "/work/a/../b", normalized to
  // "/work/b".
  env.current_dir = "/work";
  return env;
}

TEST(PathCommands, Succeed) {
  struct Case {
    const char* command;
    json args;
    json want;
  } cases[] = {
      {"join", {{"paths", {"/home/u/pics", "IMG_1.jpg"}}}, "/home/u/pics/IMG_1.jpg"},
      {"join", {{"paths", {"", ".jpg"}}}, ".jpg"},
      {"resolve_directory", {{"directory", 14}}, "/home/u/.local/share/org.tessaray.corvelle"},
      {"resolve_directory", {{"directory", 14}, {"path", nullptr}}, "/home/u/.local/share/org.tessaray.corvelle"},
      {"resolve_directory", {{"directory", 13}, {"path", "a/b"}}, "/home/u/.config/org.tessaray.corvelle/a/b"},
      {"resolve_directory", {{"directory", 16}}, "/home/u/.cache/org.tessaray.corvelle"},
      {"resolve_directory", {{"directory", 17}}, "/home/u/.local/share/org.tessaray.corvelle/logs"},
      {"resolve_directory", {{"directory", 21}}, "/home/u"},
      {"resolve_directory", {{"directory", 8}}, "/home/u/Pictures"},
      {"resolve", {{"paths", {"a", "../b"}}}, "/work/b"},
      {"normalize", {{"path", "/a//b/./c/.."}}, "/a/b"},
      {"basename", {{"path", "/a/IMG_1.jpg"}}, "IMG_1.jpg"},
      {"basename", {{"path", "/a/IMG_1.jpg"}, {"ext", ".jpg"}}, "IMG_1"},
      {"basename", {{"path", "/a/.jpg"}, {"ext", ".jpg"}}, ".jpg"},
      {"dirname", {{"path", "/a/IMG_1.jpg"}}, "/a"},
      {"extname", {{"path", "/a/IMG_1.JPG"}}, "JPG"},
      {"is_absolute", {{"path", "/a"}}, true},
      {"is_absolute", {{"path", "a"}}, false},
  };
  // Each base-directory number is looked up against env. The expected string shows which field is
  // used and whether the identifier, "logs" or the given path is appended. A null path counts as
  // absent. An empty join part is dropped, so "" and ".jpg" give ".jpg". basename strips ext only
  // if something remains before it. extname drops the dot and keeps the case.
  const PathEnvironment env = test_env();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto got = run_path_command(c.command, c.args, env);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), c.want);
  }
}

TEST(PathCommands, Fail) {
  struct Case {
    const char* command;
    json args;
    const char* want;
  } cases[] = {
      {"join", json::object(), "invalid args `paths` for command `join`: command join missing required key paths"},
      {"join", json::array(), "invalid args `paths` for command `join`: command join missing required key paths"},
      {"join", {{"paths", "/a"}}, "invalid args `paths` for command `join`: invalid type: string \"/a\", expected a sequence"},
      {"join", {{"paths", {"/a", 5}}}, "invalid args `paths` for command `join`: invalid type: integer `5`, expected a string"},
      {"resolve_directory", {{"directory", "14"}}, "invalid args `directory` for command `resolve_directory`: invalid type: string \"14\", expected an integer"},
      {"resolve_directory", {{"directory", 99}}, "invalid args `directory` for command `resolve_directory`: unknown base directory number 99"},
      {"resolve_directory", {{"directory", 14}, {"path", true}}, "invalid args `path` for command `resolve_directory`: invalid type: boolean `true`, expected a string"},
      {"resolve_directory", {{"directory", 22}}, "base directory 22 is not known on this system"},
      {"dirname", {{"path", nullptr}}, "invalid args `path` for command `dirname`: invalid type: null, expected a string"},
      {"extname", {{"path", "/a/README"}}, "the path /a/README has no extension"},
      {"delete", json::object(), "Command plugin:path|delete not found"},
  };
  // Type errors name the key and the command in backquotes, and an array in place of an object
  // reads as a missing key. A number outside the table (99) is an argument error. A number the
  // table knows but env cannot supply (22) is a separate runtime error. An unknown name is
  // reported with the "plugin:path|" prefix.
  const PathEnvironment env = test_env();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto got = run_path_command(c.command, c.args, env);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), c.want);
  }
}

TEST(PathCommands, AppDataNeedsIdentifier) {
  PathEnvironment env = test_env();
  env.identifier.clear();
  // With no identifier, the app data folder cannot be built and the command fails.
  EXPECT_FALSE(run_path_command("resolve_directory", {{"directory", kAppDataDirectory}}, env).ok());
}

}  // namespace
}  // namespace tc
