/*
 * Tests dispatch_command by building an Invocation with a recording Reply, then checking whether
 * the name was handled, how often the reply fired, its success flag and the JSON text it carried.
 * The call helper keeps what the reply receives in a shared Recorded, so the test can read it
 * after the Invocation has been moved into the dispatcher. rejection asserts exactly one failed
 * reply and decodes its JSON string. Declined names leave the reply untouched, argument errors
 * name the first key that fails in a fixed order, and successful commands reply with compact JSON.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "bridge/command_router.h"
#include "temp_dir.h"

namespace tc {
namespace {

using nlohmann::json;
using testing::TempDir;
using testing::write_file;

// count shows whether the responder ran zero, one or more times; success and json keep only the
// last call's values.
struct Recorded {
  int count = 0;
  bool success = false;
  std::string json;
};

// Dispatches `name` with `arguments` and records what reached the responder.
struct Call {
  bool handled = false;
  Recorded reply;
};

Call call(std::string name,
          std::variant<json, std::vector<std::uint8_t>> arguments) {
  // Held by shared_ptr and captured by value, so every copy of the Reply lambda writes to the same
  // Recorded, which outlives the moved Invocation.
  auto recorded = std::make_shared<Recorded>();
  Reply responder([recorded](bool success, std::string text) {
    ++recorded->count;
    recorded->success = success;
    recorded->json = std::move(text);
  });
  // The bridge keeps a copy of the reply, as it does to answer a declined name.
  Invocation invocation{std::move(name), std::move(arguments), responder,
                        std::any()};
  Call c;
  // dispatch_command consumes the invocation; its bool tells whether the name matched a command at
  // all.
  c.handled = dispatch_command(std::move(invocation));
  // A snapshot taken once dispatch_command returns; a reply delivered after that point would not
  // appear in c.reply.
  c.reply = *recorded;
  return c;
}

// The error value that the page's call rejects with.
std::string rejection(const Call& c) {
  // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; the checks
  // still mark the test failed.
  EXPECT_TRUE(c.handled);
  EXPECT_EQ(c.reply.count, 1);
  EXPECT_FALSE(c.reply.success);
  return json::parse(c.reply.json).get<std::string>();
}

// Each name is off from a real command by case, a trailing space, an extra letter or its form;
// each must be declined with the reply never called.
TEST(Dispatcher, DeclinesNamesThatAreNotExactlyACommand) {
  for (const char* name :
       {"Open_folder", "open_folder ", "getexit", "open_folders", "",
        "plugin:path|join", "GET_EXIT", "movefile_tO"}) {
    Call c = call(name, json::object());
    EXPECT_FALSE(c.handled) << name;
    EXPECT_EQ(c.reply.count, 0) << name;
  }
  // The not-found text is "Command <name> not found", with the name inserted verbatim.
  EXPECT_EQ(command_not_found_text("open_folders"),
            "Command open_folders not found");
}

// The std::any slot owns the only shared_ptr; watch expires only if a declined dispatch destroys
// every copy of the invocation's data.
TEST(Dispatcher, ReleasesThePermissionDataOfADeclinedCall) {
  auto data = std::make_shared<int>(1);
  std::weak_ptr<int> watch = data;
  Invocation invocation{"nothing", json::object(),
                        Reply([](bool, std::string) {}), std::move(data)};
  EXPECT_FALSE(dispatch_command(std::move(invocation)));
  EXPECT_TRUE(watch.expired());
}

// "filepath" does not match "filePath". The text nests an inner error after the outer prefix
// "invalid args `key` for command `name`: ".
TEST(Dispatcher, MissingKeyIsCaseSensitive) {
  Call c = call("movefile_to", json{{"filepath", "/nowhere"}});
  EXPECT_EQ(rejection(c),
            "invalid args `filePath` for command `movefile_to`: command "
            "movefile_to missing required key filePath");
}

// An array carries no keys, so the first key read is reported missing rather than given a type
// error.
TEST(Dispatcher, ArgumentsThatAreNotAnObjectLackEveryKey) {
  EXPECT_EQ(rejection(call("get_exit", json::array({"x"}))),
            "invalid args `filePath` for command `get_exit`: command get_exit "
            "missing required key filePath");
}

// The bytes alternative of the variant has no keys, so the first key open_folder reads is reported
// with its own message.
TEST(Dispatcher, BytesPayload) {
  EXPECT_EQ(
      rejection(call("open_folder", std::vector<std::uint8_t>{1, 2})),
      "invalid args `path` for command `open_folder`: command open_folder "
      "expected a value for key path but the IPC call used a bytes payload");
}

// found strips the fixed prefix and suffix and returns the middle part, which describes the JSON
// value's kind and value.
TEST(Dispatcher, InvalidTypeDescriptions) {
  const std::string prefix =
      "invalid args `filePath` for command `get_exit`: invalid type: ";
  const std::string suffix = ", expected a string";
  auto found = [&](const char* arguments) {
    std::string text = rejection(call("get_exit", json::parse(arguments)));
    // rfind(prefix, 0) == 0 holds only when text starts with prefix.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
    return text.substr(prefix.size(),
                       text.size() - prefix.size() - suffix.size());
  };
  EXPECT_EQ(found(R"({"filePath":null})"), "null");
  EXPECT_EQ(found(R"({"filePath":true})"), "boolean `true`");
  EXPECT_EQ(found(R"({"filePath":false})"), "boolean `false`");
  EXPECT_EQ(found(R"({"filePath":5})"), "integer `5`");
  EXPECT_EQ(found(R"({"filePath":-5})"), "integer `-5`");
  // The largest unsigned 64-bit value must print exactly, without wrapping or switching to
  // floating point.
  EXPECT_EQ(found(R"({"filePath":18446744073709551615})"),
            "integer `18446744073709551615`");
  EXPECT_EQ(found(R"({"filePath":1.5})"), "floating point `1.5`");
  EXPECT_EQ(found(R"({"filePath":5.0})"), "floating point `5.0`");
  // Floats always carry a fractional part and never an exponent: 1e21 prints as
  // 1000000000000000000000.0, and 1.5e-7 as 0.00000015.
  EXPECT_EQ(found(R"({"filePath":1e21})"),
            "floating point `1000000000000000000000.0`");
  EXPECT_EQ(found(R"({"filePath":1.5e-7})"), "floating point `0.00000015`");
  EXPECT_EQ(found(R"({"filePath":[]})"), "sequence");
  EXPECT_EQ(found(R"({"filePath":{}})"), "map");
}

TEST(Dispatcher, ANumberForFilePath) {
  EXPECT_EQ(rejection(call("movefile_to", json{{"filePath", 5}})),
            "invalid args `filePath` for command `movefile_to`: invalid type: "
            "integer `5`, expected a string");
}

// path is read before ext. With both missing, or only ext present, path is reported; ext is
// reported only once path is present.
TEST(Dispatcher, OpenFolderReadsPathThenExt) {
  EXPECT_EQ(
      rejection(call("open_folder", json::object())),
      "invalid args `path` for command `open_folder`: command open_folder "
      "missing required key path");
  EXPECT_EQ(
      rejection(call("open_folder", json{{"ext", "jpg"}})),
      "invalid args `path` for command `open_folder`: command open_folder "
      "missing required key path");
  EXPECT_EQ(rejection(call("open_folder", json{{"path", "/tmp"}})),
            "invalid args `ext` for command `open_folder`: command open_folder "
            "missing required key ext");
}

// A failed command's reply is a JSON-encoded string, quotes included; rejection decodes it back to
// the plain text.
TEST(Dispatcher, CommandErrorsAreJsonStrings) {
  Call c = call("open_folder", json{{"path", ""}, {"ext", "jpg"}});
  EXPECT_EQ(c.reply.json, "\"文件夹打开错误！\"");
  EXPECT_EQ(rejection(c), "文件夹打开错误！");
  EXPECT_EQ(
      rejection(call("movefile_to", json{{"filePath", "/nowhere/x.jpg"}})),
      "源文件不存在");
  EXPECT_EQ(rejection(call("get_exit", json{{"filePath", "/nowhere/x.jpg"}})),
            "读取 Exif 信息出错");
}

// The name holds a quote and a backslash: a"b\c.jpg must appear escaped as "a\"b\\c.jpg". The
// unknown key "extra" is ignored.
TEST(Dispatcher, OpenFolderRepliesWithACompactArray) {
  TempDir dir;
  write_file(dir / "a\"b\\c.jpg", "x");
  Call c =
      call("open_folder",
           json{{"path", dir.path().string()}, {"ext", "jpg"}, {"extra", 1}});
  ASSERT_TRUE(c.handled);
  ASSERT_EQ(c.reply.count, 1);
  EXPECT_TRUE(c.reply.success);
  EXPECT_EQ(c.reply.json, "[\"a\\\"b\\\\c.jpg\"]");
  // An upper-case .JPG still counts, giving three names, so extension matching ignores case here.
  write_file(dir / "照片.JPG", "x");
  write_file(dir / "ctl\x01\x7f.jpg", "x");
  c = call("open_folder", json{{"path", dir.path().string()}, {"ext", "jpg"}});
  std::vector<std::string> names =
      json::parse(c.reply.json).get<std::vector<std::string>>();
  EXPECT_EQ(names.size(), 3u);
  EXPECT_NE(c.reply.json.find("\"照片.JPG\""), std::string::npos);
  EXPECT_NE(c.reply.json.find("\"ctl\\u0001\x7f.jpg\""), std::string::npos);
  // Compact output: no spaces, and the first comma is followed directly by a quote.
  EXPECT_EQ(c.reply.json.find(' '), std::string::npos);
  EXPECT_EQ(c.reply.json.find(",\""), c.reply.json.find(','));
}

// An empty folder still succeeds, and the reply is the bare empty array.
TEST(Dispatcher, AnEmptyListingIsTheEmptyArray) {
  TempDir dir;
  Call c =
      call("open_folder", json{{"path", dir.path().string()}, {"ext", "jpg"}});
  EXPECT_TRUE(c.reply.success);
  EXPECT_EQ(c.reply.json, "[]");
}

// The file is moved into a .del subdirectory of its folder; the reply is an object whose message
// ends with the destination path.
TEST(Dispatcher, MovefileToRepliesWithTheMoveReply) {
  TempDir dir;
  write_file(dir / "IMG_0001.jpg", "x");
  Call c = call("movefile_to", json{{"filePath", dir / "IMG_0001.jpg"}});
  EXPECT_TRUE(c.reply.success);
  EXPECT_EQ(c.reply.json, "{\"success\":true,\"message\":\"文件已移动到: " +
                              (dir / ".del/IMG_0001.jpg") + "\"}");
}

// dispatch_command_entry takes the invocation by value and forwards it. A known name replies once
// even when its arguments are missing; an unknown one returns false.
TEST(Dispatcher, TheConsumingEntryForwards) {
  auto reply = std::make_shared<Recorded>();
  Invocation invocation{"open_folder", json::object(),
                        Reply([reply](bool success, std::string text) {
                          ++reply->count;
                          reply->success = success;
                          reply->json = std::move(text);
                        }),
                        std::any()};
  EXPECT_TRUE(dispatch_command_entry(std::move(invocation)));
  EXPECT_EQ(reply->count, 1);
  EXPECT_FALSE(dispatch_command_entry(Invocation{
      "x", json::object(), Reply([](bool, std::string) {}), {}}));
}

}  // namespace
}  // namespace tc
