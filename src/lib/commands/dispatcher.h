// The command dispatcher: the one door through which the shell
// hands the application's own commands (`get_exit`, `open_folder`,
// `movefile_to`) to the native side. It holds no state; call it from one
// thread at a time per invocation (the shell's main thread).
//
// Boundary rules: nothing here throws to the caller. Every invocation that is
// dispatched gets exactly one reply through its Responder before
// dispatch_command returns; a declined one gets none.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tc {

// One reply per invocation: success with a JSON text body, or failure with a
// JSON value. Movable, not copyable; not shared across threads.
class Responder {
 public:
  // success=true: `json` is the body text; success=false: `json` is the
  // compact JSON text of the error value.
  using Sink = std::function<void(bool success, std::string json)>;

  explicit Responder(Sink sink);
  Responder(Responder&& other) noexcept;
  Responder& operator=(Responder&& other) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  // Sends a success whose body is `json_body` (a JSON text).
  // REQUIRES: no reply sent yet (a second reply is ignored).
  void resolve(std::string json_body);
  // Sends a failure carrying `error` (written as compact JSON).
  // REQUIRES: no reply sent yet (a second reply is ignored).
  void reject(const nlohmann::json& error);
  // True once a reply went out (and for a moved-from Responder).
  bool replied() const;

 private:
  Sink sink_;
  bool replied_ = false;
};

// One invocation as the shell hands it over. The dispatcher owns it from the
// call on and releases all of it before it returns.
struct Invocation {
  std::string name;
  // JSON arguments (the page always sends an object), or a raw bytes payload.
  std::variant<nlohmann::json, std::vector<std::uint8_t>> arguments;
  Responder responder;
  // The shell's permission data for this call: never read here, only released.
  std::any permission_data;
};

// Matches `invocation.name` byte for byte against the three commands.
// Returns true when it is one of them: the reply has then been handed to the
// responder (success body, or the error text as a JSON string). Returns false
// when it is not: nothing was sent, the invocation is released, and the shell
// answers with command_not_found_text(name) through its own handle to the
// request.
bool dispatch_command(Invocation invocation);

// The consuming entry of the dispatcher closure: forwards to dispatch_command.
bool dispatch_command_entry(Invocation invocation);

// "Command {name} not found"; the shell sends it as a JSON string.
std::string command_not_found_text(std::string_view name);

// Compact JSON text of `value`: no white space, only the escapes JSON requires
// (", \ and control characters), UTF-8 unescaped; invalid UTF-8 becomes U+FFFD.
std::string to_compact_json(const nlohmann::json& value);

}  // namespace tc
