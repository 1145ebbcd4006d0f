/*
 * Checks Reply, a one-shot answer handle, and CommandRouter. The router asks an admission callback
 * about every request, then sends the application's own commands to a dispatcher callback and
 * plugin commands to handlers registered by name. recording() turns an Answer into a reply
 * callback, and the fixture's route() checks that each request is answered exactly once before it
 * returns.
 */
#include "bridge/command_router.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "permissions/permission_checker.h"

namespace tc {
namespace {

struct Answer {
  int count = 0;
  bool success = false;
  std::string json;
};

Reply recording(Answer& a) {
  // Captures a by reference, so the Answer must outlive the Reply and all its copies.
  return Reply([&a](bool success, std::string json) {
    ++a.count;
    a.success = success;
    a.json = std::move(json);
  });
}

TEST(Reply, AnswersExactlyOnce) {
  Answer a;
  {
    Reply r = recording(a);
    // The copy shares the answered state: once r resolves, neither the copy's rejection nor a
    // second resolve reaches the callback.
    Reply copy = r;
    r.resolve("[]");
    copy.reject_text("late");
    r.resolve("again");
  }
  EXPECT_EQ(a.count, 1);
  EXPECT_TRUE(a.success);
  EXPECT_EQ(a.json, "[]");

  Answer dropped;
  { Reply r = recording(dropped); }
  EXPECT_EQ(dropped.count, 1);
  EXPECT_FALSE(dropped.success);
  EXPECT_EQ(dropped.json, nlohmann::json(std::string(kDroppedText)).dump());
}

// The dispatcher's responder is this reply: its first answer goes out, a
// moved-to copy answers no more, and a rejection is compact JSON.
TEST(Reply, AsTheDispatchersResponderAnswersOnce) {
  int count = 0;
  Reply responder([&](bool, std::string) { ++count; });
  responder.resolve("[]");
  responder.reject(nlohmann::json("again"));
  responder.resolve("[]");
  EXPECT_EQ(count, 1);
  Reply moved = std::move(responder);
  moved.resolve("[]");
  EXPECT_EQ(count, 1);
}

TEST(Reply, RejectWritesCompactJson) {
  std::string sent;
  Reply responder([&](bool success, std::string text) {
    EXPECT_FALSE(success);
    sent = std::move(text);
  });
  responder.reject(nlohmann::json("路径\\ \"x\"\n"));
  EXPECT_EQ(sent, "\"路径\\\\ \\\"x\\\"\\n\"");
}

TEST(Reply, ErrorTextIsAJsonStringWithPathsAndChineseIntact) {
  Answer a;
  recording(a).reject_text("源文件不存在 C:\\x\"y");
  EXPECT_EQ(a.json, "\"源文件不存在 C:\\\\x\\\"y\"");
}

class RouterTest : public testing::Test {
 protected:
  RouterTest()
      : router_(
            [this](const CommandRequest& r) -> std::optional<std::string> {
              // Counts every admission decision, so the test can show that own commands are asked
              // about too.
              ++admissions_;
              // As the checker does: the application's own commands pass.
              if (!is_shell_command(r.name)) return std::nullopt;
              // Refuses one plugin command outright, and any shell command from a page that is not
              // local.
              if (r.name == "plugin:fs|read_file" || !r.local_page)
                return "Command " + r.name + " not allowed by ACL";
              return std::nullopt;
            },
            [this](Invocation invocation) {
              // Returning false tells the router the name is unknown; true means the dispatcher
              // has taken the responder.
              if (invocation.name == "declined") return false;
              own_.push_back(invocation.name);
              invocation.responder.resolve("\"own\"");
              return true;
            }) {
    router_.add_plugin_command("plugin:path|join", [](const nlohmann::json& args, Reply reply) {
      reply.resolve_json(args.at("paths").at(0));
    });
    router_.add_plugin_command("plugin:app|version", [](const nlohmann::json&, Reply) {
      // The exception's message becomes the rejection text.
      throw std::runtime_error("version unknown");
    });
  }

  Answer route(std::string name, Arguments args = nlohmann::json::object(), bool local = true) {
    Answer a;
    CommandRequest r{std::move(name), std::move(args), "main", "main", local, "app://localhost/index.html"};
    router_.route(std::move(r), recording(a));
    // Every path through route must answer synchronously and exactly once.
    EXPECT_EQ(a.count, 1);
    return a;
  }

  CommandRouter router_;
  int admissions_ = 0;
  std::vector<std::string> own_;
};

TEST_F(RouterTest, EachKindOfCommandGetsItsAnswer) {
  struct Case {
    const char* name;
    std::string command;
    Arguments args;
    bool local;
    bool success;
    std::string json;
  };
  const Case cases[] = {
      {"own command, not checked", "movefile_to", nlohmann::json::object(), true, true, "\"own\""},
      {"own command from elsewhere", "open_folders", nlohmann::json::object(), false, true, "\"own\""},
      {"admitted plugin command", "plugin:path|join", nlohmann::json{{"paths", {"/a"}}}, true, true, "\"/a\""},
      {"refused by the checker", "plugin:fs|read_file", nlohmann::json::object(), true, false,
       "\"Command plugin:fs|read_file not allowed by ACL\""},
      {"remote page", "plugin:path|join", nlohmann::json{{"paths", {"/a"}}}, false, false,
       "\"Command plugin:path|join not allowed by ACL\""},
      {"admitted, not offered here", "plugin:window|title", nlohmann::json::object(), true, false,
       "\"Command plugin:window|title is not available on this platform\""},
      {"bytes to a plugin", "plugin:path|join", std::vector<std::uint8_t>{1}, true, false,
       "\"invalid args for command plugin:path|join: expected JSON arguments, the IPC call used a bytes payload\""},
      {"plugin throws", "plugin:app|version", nlohmann::json::object(), true, false, "\"version unknown\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A plugin command that passes admission but has no handler answers "not available on this
    // platform". A bytes payload to a JSON handler is rejected before the handler runs.
    Answer a = route(c.command, c.args, c.local);
    EXPECT_EQ(a.success, c.success);
    EXPECT_EQ(a.json, c.json);
  }
  EXPECT_EQ(own_, (std::vector<std::string>{"movefile_to", "open_folders"}));
  // Eight cases give eight calls, own commands included.
  EXPECT_EQ(admissions_, 8);  // the checker decides on every command
}

TEST_F(RouterTest, ANameTheDispatcherDeclinesIsNotFound) {
  // The name passes admission as a non-plugin command; the dispatcher's false then becomes "not
  // found".
  Answer a = route("declined");
  EXPECT_FALSE(a.success);
  EXPECT_EQ(a.json, "\"Command declined not found\"");
  EXPECT_TRUE(own_.empty());
}

}  // namespace
}  // namespace tc
