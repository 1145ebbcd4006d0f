// Build-time generator: expands the permission data of config/permissions
// (command lists, default-group members, directory words and their rules)
// into constant C++ tables that src/lib/permissions turns into the manifest
// table and the permission set. Checks the data and fails the build on a
// fault: an unknown field, a repeated identifier, a member that names nothing.
//
// Usage: generate_permissions OUTPUT.cpp PERMISSION_SET.json MANIFEST.json...

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpp_literal.h"

namespace {

using nlohmann::json;
using Texts = std::vector<std::string>;

// A scope entry: an object of named text fields, in the order written.
using ScopeEntry = std::vector<std::pair<std::string, std::string>>;

// Turns the permission JSON into constant C++ tables. `generate` reads each manifest into a
// `Manifest`, expanding command lists, overrides, explicit permissions and the per-word scope and
// group rules, then has `check_members` confirm that every group member resolves. It then reads
// the permission set, builds sorted allowed-command keys and feeds everything to `Emitter`.
// `Emitter` appends named constant arrays to one buffer and returns the names, so the top-level
// definitions written last can refer to them. Every fault goes through `fail` as a
// `std::runtime_error`, which `main` turns into exit code 1.
struct Permission {
  Texts allowed;
  Texts denied;
  std::optional<std::vector<ScopeEntry>> scope_allowed;
};

// `default_members` is optional so a manifest with no default group differs from one whose default
// is empty; `check_members` and the emitted flag both depend on that difference. `permissions` and
// `groups` are ordered maps, so the generated arrays follow identifier order whatever the JSON
// order was.
struct Manifest {
  std::string plugin;
  std::optional<Texts> default_members;
  std::map<std::string, Permission> permissions;
  std::map<std::string, Texts> groups;
};

// Never returns, which lets callers such as `read_json` end without a return after the catch.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// Rejects only keys missing from `known`; it never requires any key to be present, so callers
// check required fields themselves or use `at`.
void check_fields(const json& object, const std::set<std::string>& known,
                  const std::string& where) {
  if (!object.is_object()) fail(where, "expected an object");
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) fail(where, "unknown field \"" + key + "\"");
  }
}

// Accepts an empty array, which gives an empty list; any non-text item rejects the whole value.
Texts texts(const json& value, const std::string& where) {
  if (!value.is_array()) fail(where, "expected a list of texts");
  Texts out;
  for (const json& item : value) {
    if (!item.is_string()) fail(where, "expected a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// An empty object gives an empty entry, which `Emitter::entries` writes as `ScopeEntry{}` rather
// than as a field array.
ScopeEntry scope_entry(const json& value, const std::string& where) {
  if (!value.is_object()) fail(where, "a scope entry must be an object");
  ScopeEntry entry;
  for (const auto& [key, field] : value.items()) {
    if (!field.is_string())
      fail(where, "scope field \"" + key + "\" must be a text");
    entry.emplace_back(key, field.get<std::string>());
  }
  return entry;
}

std::vector<ScopeEntry> scope_entries(const json& value,
                                      const std::string& where) {
  if (!value.is_array()) fail(where, "expected a list of scope entries");
  std::vector<ScopeEntry> out;
  for (const json& item : value) out.push_back(scope_entry(item, where));
  return out;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again; for example `"{word}-{word}"` with `"home"` becomes `"home-home"`.
std::string replace_all(std::string text, const std::string& from,
                        const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The rule for a command's permissions: every "_" becomes "-".
std::string command_part(const std::string& command) {
  std::string out = command;
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// Only ASCII letters change; other bytes pass through unchanged.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Every source of permissions (commands, `permissions`, `scope_rule`) goes through here, so an
// identifier repeated across sources fails the build too.
void add_permission(Manifest& manifest, const std::string& identifier,
                    Permission permission, const std::string& where) {
  if (!manifest.permissions.emplace(identifier, std::move(permission)).second) {
    fail(where, "permission \"" + identifier + "\" is defined twice");
  }
}

// The order of the steps matters: overrides look up permissions made from `commands`, and groups
// come last so rule-made and listed groups share one duplicate check.
Manifest read_manifest(const json& data, const std::string& where) {
  check_fields(data,
               {"plugin", "commands", "allow_overrides", "permissions",
                "directory_words", "directory_folders", "scope_rule",
                "group_rule", "groups", "default"},
               where);
  Manifest manifest;
  if (!data.contains("plugin") || !data["plugin"].is_string())
    fail(where, "needs a \"plugin\" text");
  manifest.plugin = data["plugin"].get<std::string>();
  if (data.contains("default"))
    manifest.default_members = texts(data["default"], where + " default");

  // Two permissions per command: "allow-" and "deny-" with the command alone.
  if (data.contains("commands")) {
    for (const std::string& command :
         texts(data["commands"], where + " commands")) {
      add_permission(manifest, "allow-" + command_part(command),
                     {{command}, {}, std::nullopt}, where);
      add_permission(manifest, "deny-" + command_part(command),
                     {{}, {command}, std::nullopt}, where);
    }
  }
  if (data.contains("allow_overrides")) {
    for (const auto& [identifier, commands] : data["allow_overrides"].items()) {
      // The explicit `permissions` are not added yet, so an override can only hit an `allow-`
      // permission made from the command list; it replaces that permission's allowed commands
      // rather than adding to them.
      const auto it = manifest.permissions.find(identifier);
      if (it == manifest.permissions.end() ||
          !identifier.starts_with("allow-")) {
        fail(where, "override \"" + identifier +
                        "\" names no allow permission of the command list");
      }
      it->second.allowed = texts(commands, where + " " + identifier);
    }
  }
  if (data.contains("permissions")) {
    for (const auto& [identifier, fields] : data["permissions"].items()) {
      const std::string at = where + " " + identifier;
      check_fields(
          fields, {"commands_allowed", "commands_denied", "scope_allowed"}, at);
      Permission permission;
      if (fields.contains("commands_allowed"))
        permission.allowed = texts(fields["commands_allowed"], at);
      if (fields.contains("commands_denied"))
        permission.denied = texts(fields["commands_denied"], at);
      if (fields.contains("scope_allowed"))
        permission.scope_allowed = scope_entries(fields["scope_allowed"], at);
      add_permission(manifest, identifier, std::move(permission), where);
    }
  }

  // Directory words: each stands for its folders ("$" + the word in upper
  // case unless listed), and the scope and group rules repeat per word.
  Texts words;
  if (data.contains("directory_words"))
    words = texts(data["directory_words"], where + " directory_words");
  // A word's default folder list is `"$"` plus the upper-cased word (`home` gives `$HOME`); an
  // entry in `directory_folders` replaces that list instead of extending it.
  std::map<std::string, Texts> folders;
  for (const std::string& word : words) folders[word] = {"$" + upper(word)};
  if (data.contains("directory_folders")) {
    for (const auto& [word, list] : data["directory_folders"].items()) {
      if (!folders.contains(word))
        fail(where, "folders for unknown directory word \"" + word + "\"");
      folders[word] = texts(list, where + " directory_folders");
    }
  }
  if (data.contains("scope_rule")) {
    const json& rule = data["scope_rule"];
    check_fields(rule, {"field", "permissions"}, where + " scope_rule");
    // `at` throws a JSON exception when `field` is missing, which `main` reports like any other
    // fault.
    const std::string field = rule.at("field").get<std::string>();
    for (const std::string& word : words) {
      for (const json& shape : rule.at("permissions")) {
        check_fields(shape, {"identifier", "suffixes"}, where + " scope_rule");
        Permission permission;
        // Emplaced even if there turn out to be no folders or suffixes, so the permission is still
        // emitted with its scope flag set to true.
        permission.scope_allowed.emplace();
        for (const std::string& folder : folders[word]) {
          for (const std::string& suffix :
               texts(shape.at("suffixes"), where + " scope_rule")) {
            permission.scope_allowed->push_back({{field, folder + suffix}});
          }
        }
        // An identifier shape without `{word}` gives the same identifier for each word, so a
        // second word fails as a duplicate.
        add_permission(manifest,
                       replace_all(shape.at("identifier").get<std::string>(),
                                   "{word}", word),
                       std::move(permission), where);
      }
    }
  }
  // The default group lives in `default_members`, and `check_members` resolves the name `default`
  // specially, so a map group with that name is refused.
  const auto add_group = [&](const std::string& identifier, Texts members) {
    if (identifier == "default")
      fail(where, "\"default\" is the default group, not a group of the map");
    if (!manifest.groups.emplace(identifier, std::move(members)).second) {
      fail(where, "group \"" + identifier + "\" is defined twice");
    }
  };
  if (data.contains("group_rule")) {
    for (const std::string& word : words) {
      // Each group shape is applied once per word, with `{word}` replaced in both the identifier
      // and every member.
      for (const json& shape : data["group_rule"]) {
        check_fields(shape, {"identifier", "members"}, where + " group_rule");
        Texts members;
        for (const std::string& member :
             texts(shape.at("members"), where + " group_rule")) {
          members.push_back(replace_all(member, "{word}", word));
        }
        add_group(replace_all(shape.at("identifier").get<std::string>(),
                              "{word}", word),
                  std::move(members));
      }
    }
  }
  if (data.contains("groups")) {
    for (const auto& [identifier, members] : data["groups"].items()) {
      add_group(identifier, texts(members, where + " groups"));
    }
  }
  return manifest;
}

// Every member names a permission or group of its own manifest, or, when
// qualified ("core:path:default"), the default group, a group or a
// permission of another manifest.
void check_members(const std::map<std::string, Manifest>& table) {
  const auto names = [](const Manifest& manifest,
                        const std::string& identifier) {
    // `default` only counts when the manifest declares a default group, even an empty one.
    return manifest.permissions.contains(identifier) ||
           manifest.groups.contains(identifier) ||
           (identifier == "default" && manifest.default_members);
  };
  const auto check = [&](const Manifest& manifest, const Texts& members,
                         const std::string& group) {
    for (const std::string& member : members) {
      bool found = names(manifest, member);
      if (!found) {
        // The split uses the last colon, so `core:path:default` looks up manifest `core:path` and
        // name `default`; an unqualified name found in the member's own manifest never reaches
        // this step.
        const std::size_t colon = member.rfind(':');
        if (colon != std::string::npos) {
          const auto other = table.find(member.substr(0, colon));
          found = other != table.end() &&
                  names(other->second, member.substr(colon + 1));
        }
      }
      if (!found)
        fail(manifest.plugin, "member \"" + member + "\" of group \"" + group +
                                  "\" names nothing");
    }
  };
  // Only default-group and group members are checked; command names inside permissions are not.
  for (const auto& [key, manifest] : table) {
    if (manifest.default_members)
      check(manifest, *manifest.default_members, "default");
    for (const auto& [identifier, members] : manifest.groups)
      check(manifest, members, identifier);
  }
}

// Writes the generated C++: one constant array per list, named in order.
class Emitter {
 public:
  std::string literal(const std::string& text) {
    return tc::tools::cpp_literal(text);
  }

  // Returns the expression for a span over the list ("{}" when empty).
  std::string texts(const Texts& list) {
    // Equal lists return the first array's name, so identical member or command lists in different
    // manifests take up one array.
    if (list.empty()) return "{}";
    // Equal lists share one array.
    if (const auto it = text_arrays_.find(list); it != text_arrays_.end())
      return it->second;
    std::string name = next_name();
    text_arrays_.emplace(list, name);
    body_ << "constexpr std::string_view " << name << "[] = {";
    for (std::size_t i = 0; i < list.size(); ++i)
      body_ << (i ? ", " : "") << literal(list[i]);
    body_ << "};\n";
    return name;
  }

  // Each entry's field array is written before the outer `ScopeEntry` array that names it, so
  // every name is defined before it is used; unlike `texts`, nothing here is shared.
  std::string entries(const std::vector<ScopeEntry>& list) {
    if (list.empty()) return "{}";
    Texts entry_names;
    for (const ScopeEntry& entry : list) {
      if (entry.empty()) {
        entry_names.push_back("ScopeEntry{}");
        continue;
      }
      std::string name = next_name();
      body_ << "constexpr ScopeField " << name << "[] = {";
      for (std::size_t i = 0; i < entry.size(); ++i) {
        body_ << (i ? ", " : "") << "{" << literal(entry[i].first) << ", "
              << literal(entry[i].second) << "}";
      }
      body_ << "};\n";
      entry_names.push_back("ScopeEntry(" + name + ")");
    }
    std::string name = next_name();
    body_ << "constexpr ScopeEntry " << name << "[] = {";
    for (std::size_t i = 0; i < entry_names.size(); ++i)
      body_ << (i ? ", " : "") << entry_names[i];
    body_ << "};\n";
    return name;
  }

  // The member arrays are written to the body before the record line that names them. The
  // `true`/`false` flags are needed because an absent scope or default group and an empty one both
  // become `{}`.
  std::string manifest(const Manifest& manifest) {
    std::vector<std::string> permission_lines;
    for (const auto& [identifier, permission] : manifest.permissions) {
      const std::string allowed = texts(permission.allowed);
      const std::string denied = texts(permission.denied);
      const std::string scope =
          permission.scope_allowed ? entries(*permission.scope_allowed) : "{}";
      permission_lines.push_back(
          "{" + literal(identifier) + ", " + allowed + ", " + denied + ", " +
          (permission.scope_allowed ? "true" : "false") + ", " + scope + "}");
    }
    std::vector<std::string> group_lines;
    for (const auto& [identifier, members] : manifest.groups) {
      group_lines.push_back("{" + literal(identifier) + ", " + texts(members) +
                            "}");
    }
    const std::string permissions = array("PermissionRecord", permission_lines);
    const std::string groups = array("GroupRecord", group_lines);
    const std::string defaults =
        manifest.default_members ? texts(*manifest.default_members) : "{}";
    return "{" + literal(manifest.plugin) + ", " +
           (manifest.default_members ? "true" : "false") + ", " + defaults +
           ", " + permissions + ", " + groups + "}";
  }

  std::string array(const std::string& type,
                    const std::vector<std::string>& lines) {
    // An empty list gives `{}` and writes no array, so callers never see an empty named array.
    if (lines.empty()) return "{}";
    std::string name = next_name();
    body_ << "constexpr " << type << " " << name << "[] = {\n";
    for (const std::string& line : lines) body_ << "    " << line << ",\n";
    body_ << "};\n";
    return name;
  }

  std::string body() const { return body_.str(); }

 private:
  // The counter only grows, so names stay unique within one `Emitter`; since every input is walked
  // in map or file order, the same input gives the same names.
  std::string next_name() { return "k" + std::to_string(count_++); }

  std::ostringstream body_;
  std::map<Texts, std::string> text_arrays_;
  int count_ = 0;
};

// Parse errors are rethrown through `fail` with the file path in front, so `main` reports them
// like any other fault.
json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    fail(path, e.what());
  }
}

std::string generate(const std::string& set_path,
                     const std::vector<std::string>& manifest_paths) {
  // The table is keyed by plugin name, and `check_members` runs only after every manifest is in,
  // because a qualified member may name a manifest listed later.
  std::map<std::string, Manifest> table;
  for (const std::string& path : manifest_paths) {
    Manifest manifest = read_manifest(read_json(path), path);
    std::string plugin = manifest.plugin;
    if (!table.emplace(plugin, std::move(manifest)).second)
      fail(path, "plugin \"" + plugin + "\" repeats");
  }
  check_members(table);

  const json set = read_json(set_path);
  check_fields(set, {"windows", "allowed_commands", "global_scopes"}, set_path);
  std::set<std::string> keys;
  for (const auto& [plugin, commands] : set.at("allowed_commands").items()) {
    for (const std::string& command : texts(commands, set_path)) {
      // Keys take the form `plugin:` plus plugin, `|`, command; plugin `fs` with command
      // `read_file` gives `plugin:fs|read_file`. The sorted set both catches repeats and fixes the
      // emitted order.
      if (!keys.insert("plugin:" + plugin + "|" + command).second) {
        fail(set_path, "command " + plugin + "|" + command + " repeats");
      }
    }
  }

  Emitter emitter;
  std::vector<std::string> manifest_lines;
  for (const auto& [key, manifest] : table)
    manifest_lines.push_back(emitter.manifest(manifest));
  const std::string manifests = emitter.array("ManifestRecord", manifest_lines);
  const std::string allowed = emitter.texts(Texts(keys.begin(), keys.end()));
  const std::string windows =
      emitter.texts(texts(set.at("windows"), set_path + " windows"));
  std::vector<std::string> scope_lines;
  // A missing `allowed` or `denied` list counts as empty and is emitted as `{}`; errors in these
  // entries name the plugin, not the file.
  for (const auto& [plugin, scope] : set.at("global_scopes").items()) {
    check_fields(scope, {"allowed", "denied"}, set_path + " " + plugin);
    const std::string scope_allowed = emitter.entries(
        scope_entries(scope.value("allowed", json::array()), plugin));
    const std::string scope_denied = emitter.entries(
        scope_entries(scope.value("denied", json::array()), plugin));
    scope_lines.push_back("{" + emitter.literal(plugin) + ", " + scope_allowed +
                          ", " + scope_denied + "}");
  }
  const std::string scopes = emitter.array("GlobalScopeRecord", scope_lines);

  std::ostringstream out;
  // `emitter.body()` is read only after every `Emitter` call has run, since the definitions below
  // name arrays inside it.
  out << "// Generated from config/permissions by tools/permissions; do not "
         "edit.\n"
      << "#include \"permissions/permission_data.h\"\n\n"
      << "namespace tc::permission_data {\nnamespace {\n\n"
      << emitter.body() << "\n}  // namespace\n\n"
      << "constinit const std::span<const ManifestRecord> kManifests = "
      << manifests << ";\n"
      << "constinit const Texts kAllowedCommandKeys = " << allowed << ";\n"
      << "constinit const Texts kGrantedWindows = " << windows << ";\n"
      << "constinit const std::span<const GlobalScopeRecord> kGlobalScopes = "
      << scopes << ";\n\n"
      << "}  // namespace tc::permission_data\n";
  return out.str();
}

}  // namespace

// Exit code 2 means bad usage and 1 means any thrown fault. Only the output and set paths are
// required, so an empty manifest list is accepted.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: generate_permissions OUTPUT.cpp PERMISSION_SET.json "
                 "MANIFEST.json...\n";
    return 2;
  }
  try {
    const std::string text =
        generate(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    // A failed write throws inside the `try`, so it ends with the same message format and exit
    // code 1.
    if (!tc::tools::write_if_changed(argv[1], text))
      fail(argv[1], "cannot be written");
  } catch (const std::exception& e) {
    std::cerr << "generate_permissions: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
