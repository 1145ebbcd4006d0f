/*
 * Implements the path plugin's commands. run_path_command picks a branch by command name, reads
 * arguments through Args, and maps base-directory numbers to folders of the given PathEnvironment.
 * Args keeps only the first argument error, and every later read returns nothing. A branch can
 * therefore read all its arguments and check ok() once before using any value.
 */
#include "bridge/path_commands.h"

#include <optional>
#include <vector>

#include "base/argument_error.h"
#include "base/path_text.h"

namespace tc {
namespace {

using nlohmann::json;

// Reads the arguments of one command; the first failure is kept in error_.
class Args {
 public:
  Args(std::string_view command, const json& args) : command_(command), args_(args) {}

  // A non-object args value has no keys. A null value counts as present only when required:
  // {"ext": null} leaves an optional key absent, while a required key set to null is returned and
  // then fails its type check.
  const json* member(std::string_view key, bool required) {
    if (!error_.empty()) return nullptr;
    if (args_.is_object()) {
      auto it = args_.find(key);
      if (it != args_.end() && !(it->is_null() && !required)) return &*it;
      if (it != args_.end()) return nullptr;
    }
    if (required) fail(key, missing_key_reason(command_, key));
    return nullptr;
  }

  std::optional<std::string> text(std::string_view key, bool required = true) {
    const json* v = member(key, required);
    if (v == nullptr) return std::nullopt;
    if (!v->is_string()) return fail(key, invalid_type_reason(*v, "a string")), std::nullopt;
    return v->get<std::string>();
  }

  std::optional<std::vector<std::string>> texts(std::string_view key) {
    const json* v = member(key, true);
    if (v == nullptr) return std::nullopt;
    if (!v->is_array()) return fail(key, invalid_type_reason(*v, "a sequence")), std::nullopt;
    std::vector<std::string> out;
    for (const json& item : *v) {
      if (!item.is_string()) return fail(key, invalid_type_reason(item, "a string")), std::nullopt;
      out.push_back(item.get<std::string>());
    }
    return out;
  }

  std::optional<int> directory(std::string_view key) {
    const json* v = member(key, true);
    if (v == nullptr) return std::nullopt;
    if (!v->is_number_integer()) return fail(key, invalid_type_reason(*v, "an integer")), std::nullopt;
    auto n = v->get<long long>();
    // The range 1..23 matches the numbers base_directory knows; e.g. 0 fails here with "unknown
    // base directory number 0".
    if (n < 1 || n > 23) return fail(key, "unknown base directory number " + v->dump()), std::nullopt;
    return static_cast<int>(n);
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  void fail(std::string_view key, const std::string& reason) {
    error_ = invalid_args_text(command_, key, reason);
  }

  std::string_view command_;
  const json& args_;
  std::string error_;
};

// Empty when either part is unknown, so app folders fail to resolve instead of yielding a bare
// base or identifier.
std::string app_folder(const std::string& base, const std::string& identifier) {
  if (base.empty() || identifier.empty()) return "";
  return join_paths({base, identifier});
}

// The folder for a base-directory number, or "" when it is unknown here.
std::string base_directory(int number, const PathEnvironment& env) {
  switch (number) {
    case 1: return env.audio_dir;
    case 2: return env.cache_dir;
    case 3: return env.config_dir;
    case 4: return env.data_dir;
    case 5: return env.data_dir;
    case 6: return env.document_dir;
    case 7: return env.download_dir;
    case 8: return env.picture_dir;
    case 9: return env.public_dir;
    case 10: return env.video_dir;
    case 11: return env.resource_dir;
    case 12: return env.temp_dir;
    case 13: return app_folder(env.config_dir, env.identifier);
    case 14: return app_folder(env.data_dir, env.identifier);
    case 15: return app_folder(env.data_dir, env.identifier);
    case 16: return app_folder(env.cache_dir, env.identifier);
    case 17: {
      std::string app = app_folder(env.data_dir, env.identifier);
      // An empty app folder must stay empty, since "/logs" alone would name a folder under the
      // root.
      return app.empty() ? "" : app + "/logs";
    }
    case 18: return env.desktop_dir;
    case 19: return env.executable_dir;
    case 20: return env.data_dir.empty() ? "" : join_paths({env.data_dir, "fonts"});
    case 21: return env.home;
    case 22: return env.runtime_dir;
    case 23: return env.template_dir;
    default: return "";
  }
}

Result<json> failed(const Args& a) { return Result<json>::failure(a.error()); }

}  // namespace

Result<json> run_path_command(std::string_view command, const json& args,
                              const PathEnvironment& env) {
  Args a(command, args);
  if (command == "join" || command == "resolve") {
    auto parts = a.texts("paths");
    if (!parts) return failed(a);
    if (command == "join") return json(join_paths(*parts));
    return json(resolve_paths(*parts, env.current_dir));
  }
  if (command == "resolve_directory") {
    auto number = a.directory("directory");
    // Both reads run before ok() is checked. When directory fails, the path read returns nothing,
    // and *number is used only after ok() passes.
    auto path = a.text("path", false);
    if (!a.ok()) return failed(a);
    std::string base = base_directory(*number, env);
    if (base.empty()) {
      return Result<json>::failure("base directory " + std::to_string(*number) +
                                   " is not known on this system");
    }
    // An absent, null or empty path yields the folder itself; e.g. {directory: 14} with data_dir
    // "/home/u/.local/share" and identifier "app" gives "/home/u/.local/share/app".
    if (!path || path->empty()) return json(base);
    return json(join_paths({base, *path}));
  }
  if (command == "basename") {
    auto path = a.text("path");
    auto ext = a.text("ext", false);
    if (!a.ok()) return failed(a);
    std::string name = base_name(*path);
    // The extension is removed only when something remains: "a.txt" with ext ".txt" becomes "a",
    // while ".txt" with ext ".txt" stays ".txt".
    if (ext && !ext->empty() && name.size() > ext->size() && name.ends_with(*ext)) {
      name.resize(name.size() - ext->size());
    }
    return json(name);
  }
  if (command == "dirname" || command == "extname" || command == "is_absolute" ||
      command == "normalize") {
    auto path = a.text("path");
    if (!path) return failed(a);
    if (command == "dirname") return json(dir_name(*path));
    if (command == "normalize") return json(normalize_path(*path));
    if (command == "is_absolute") return json(!path->empty() && path->front() == '/');
    std::string ext = extension_of(*path);
    // A well-formed path can still fail here: a path without an extension is an error, not an
    // empty text.
    if (ext.empty()) return Result<json>::failure("the path " + *path + " has no extension");
    return json(ext);
  }
  // Reached for a name that none of the branches above handles; the text follows the router's
  // not-found wording with the full plugin key.
  return Result<json>::failure("Command plugin:path|" + std::string(command) + " not found");
}

}  // namespace tc
