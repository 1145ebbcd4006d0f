/*
 * Routes an invocation by its exact name to one of three commands, reads the command's string
 * arguments from a JSON object, runs the command and answers through the invocation's Reply.
 * match_command decides whether the dispatcher takes the invocation at all. run_command then ends
 * every path with one resolve or one reject, and dispatch_command turns any exception into a
 * reject. Argument errors stop a command before it runs; open_folder checks "path" before "ext".
 */
#include "commands/dispatcher.h"

#include <exception>
#include <optional>
#include <utility>

#include "base/argument_error.h"
#include "commands/exif_command.h"
#include "commands/file_commands.h"

namespace tc {

namespace {

enum class Command { kGetExit, kOpenFolder, kMoveFileTo };

// Length first, then the bytes, exactly and with case.
std::optional<Command> match_command(std::string_view name) {
  // "open_folder" and "movefile_to" both have 11 characters, so that case tries both names.
  switch (name.size()) {
    case 8:
      if (name == "get_exit") return Command::kGetExit;
      break;
    case 11:
      if (name == "open_folder") return Command::kOpenFolder;
      if (name == "movefile_to") return Command::kMoveFileTo;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// Reads the text argument `key` of command `name`, or gives the argument
// error text.
Result<std::string> read_argument(const Invocation& invocation,
                                  std::string_view name, std::string_view key) {
  std::string reason;
  // A bytes payload has no keys, so every argument read on it fails with this message.
  if (!std::holds_alternative<nlohmann::json>(invocation.arguments)) {
    reason = "command " + std::string(name) + " expected a value for key " +
             std::string(key) + " but the IPC call used a bytes payload";
  } else {
    const nlohmann::json& arguments =
        std::get<nlohmann::json>(invocation.arguments);
    // find is called only on an object. An array or number is treated as a missing key, so
    // arguments [1] for get_exit report a missing filePath.
    const auto member =
        arguments.is_object() ? arguments.find(key) : arguments.end();
    if (!arguments.is_object() || member == arguments.end()) {
      reason = missing_key_reason(name, key);
    } else if (!member->is_string()) {
      reason = invalid_type_reason(*member, "a string");
    } else {
      return member->get<std::string>();
    }
  }
  // Every reason gets the same wrapping by invalid_args_text, with the command name and the key.
  return Result<std::string>::failure(invalid_args_text(name, key, reason));
}

void reply_with_texts(const Reply& responder,
                      Result<std::vector<std::string>> result) {
  // A failed command result is sent as its error text inside a JSON string.
  if (!result) {
    responder.reject(nlohmann::json(result.error()));
    return;
  }
  nlohmann::json array = nlohmann::json::array();
  // The texts are moved into a JSON array, so the lines "a" and "b" resolve as ["a","b"].
  for (std::string& text : result.value()) array.push_back(std::move(text));
  responder.resolve(to_compact_json(array));
}

void run_command(Command command, std::string_view name,
                 Invocation& invocation) {
  const Reply& responder = invocation.responder;
  // fail returns void, so `return fail(...)` rejects and leaves the case in one statement.
  auto fail = [&](const std::string& text) {
    responder.reject(nlohmann::json(text));
  };
  switch (command) {
    case Command::kGetExit: {
      Result<std::string> file_path =
          read_argument(invocation, name, "filePath");
      if (!file_path) return fail(file_path.error());
      reply_with_texts(responder, get_exit(std::move(file_path).value()));
      return;
    }
    case Command::kOpenFolder: {
      Result<std::string> path = read_argument(invocation, name, "path");
      if (!path) return fail(path.error());
      Result<std::string> ext = read_argument(invocation, name, "ext");
      if (!ext) return fail(ext.error());
      reply_with_texts(responder, open_folder(std::move(path).value(),
                                              std::move(ext).value()));
      return;
    }
    case Command::kMoveFileTo: {
      Result<std::string> file_path =
          read_argument(invocation, name, "filePath");
      if (!file_path) return fail(file_path.error());
      // movefile_to's answer is written by serialize_move_reply, not as a text array like the
      // answers of the other two commands.
      Result<MoveReply> reply = movefile_to(std::move(file_path).value());
      if (!reply) return fail(reply.error());
      responder.resolve(serialize_move_reply(std::move(reply).value()));
      return;
    }
  }
}

}  // namespace

bool dispatch_command(Invocation invocation) {
  const std::optional<Command> command = match_command(invocation.name);
  if (!command) return false;
  // Whatever happens inside, the invocation gets exactly one reply.
  try {
    run_command(*command, invocation.name, invocation);
  } catch (const std::exception& e) {
    invocation.responder.reject(
        nlohmann::json("command " + invocation.name + " failed: " + e.what()));
  } catch (...) {
    invocation.responder.reject(
        nlohmann::json("command " + invocation.name + " failed"));
  }
  // True means the dispatcher took the name, whether the command succeeded or failed.
  return true;
}

bool dispatch_command_entry(Invocation invocation) {
  return dispatch_command(std::move(invocation));
}

}  // namespace tc
