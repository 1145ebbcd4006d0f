// A path is an optional prefix (Windows drive or share), an optional root, an
// optional leading "." and a body of components; empty and "." components in
// the body are ignored, and the folder part is the path up to the end of the
// next-to-last component.
#include "commands/path_rules.h"

#include <cstddef>
#include <vector>

namespace tc {
namespace {

struct Span {
  std::size_t begin;
  std::size_t end;
};

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The parts of a path before its body, and the body's components.
struct ParsedPath {
  std::size_t prefix_len = 0;
  bool prefix_is_drive = false;  // "C:" or "\\?\C:"
  bool verbatim = false;         // "\\?\...": only "\" separates
  bool has_root = false;         // physical or implied by the prefix
  bool cur_dir = false;          // a leading "." component
  std::size_t body_begin = 0;
  std::vector<Span> components;  // significant components of the body
};

class Parser {
 public:
  Parser(std::string_view path, PathRules rules) : path_(path), rules_(rules) {}

  ParsedPath parse() {
    ParsedPath p;
    if (rules_ == PathRules::kWindows) parse_windows_prefix(p);
    const std::size_t after_prefix = p.prefix_len;
    const bool physical_root =
        after_prefix < path_.size() && is_sep(path_[after_prefix], p.verbatim);
    // Every prefix but a drive implies a root.
    p.has_root = physical_root || (p.prefix_len > 0 && !p.prefix_is_drive);
    if (!p.has_root && after_prefix < path_.size() &&
        path_[after_prefix] == '.' &&
        (after_prefix + 1 == path_.size() ||
         is_sep(path_[after_prefix + 1], p.verbatim))) {
      p.cur_dir = true;
    }
    p.body_begin = after_prefix + (physical_root ? 1 : 0) + (p.cur_dir ? 1 : 0);

    std::size_t start = p.body_begin;
    for (std::size_t i = p.body_begin; i <= path_.size(); ++i) {
      if (i == path_.size() || is_sep(path_[i], p.verbatim)) {
        std::string_view segment = path_.substr(start, i - start);
        // In a verbatim path "." is a component of its own.
        if (!segment.empty() && (segment != "." || p.verbatim)) {
          p.components.push_back({start, i});
        }
        start = i + 1;
      }
    }
    return p;
  }

 private:
  bool is_sep(char c, bool verbatim) const {
    if (rules_ == PathRules::kPosix) return c == '/';
    return c == '\\' || (!verbatim && c == '/');
  }

  // Length of the next component of `path_` from `at`, up to a separator.
  std::size_t component_end(std::size_t at, bool verbatim) const {
    while (at < path_.size() && !is_sep(path_[at], verbatim)) ++at;
    return at;
  }

  void parse_windows_prefix(ParsedPath& p) {
    auto sep = [&](std::size_t i) {
      return i < path_.size() && (path_[i] == '\\' || path_[i] == '/');
    };
    if (sep(0) && sep(1)) {
      if (path_.size() >= 4 && path_[2] == '?' && sep(3) &&
          path_.substr(0, 4) == "\\\\?\\") {
        p.verbatim = true;
        std::string_view rest = path_.substr(4);
        if (rest.substr(0, 4) == "UNC\\") {
          // \\?\UNC\server\share
          std::size_t server_end = component_end(8, true);
          std::size_t end = server_end;
          if (server_end < path_.size()) {
            std::size_t share_end = component_end(server_end + 1, true);
            if (share_end > server_end + 1) end = share_end;
          }
          p.prefix_len = end;
        } else if (rest.size() >= 2 && is_ascii_letter(rest[0]) &&
                   rest[1] == ':' && (rest.size() == 2 || rest[2] == '\\')) {
          // \\?\C:
          p.prefix_len = 6;
          p.prefix_is_drive = true;
        } else {
          // \\?\prefix
          p.prefix_len = component_end(4, true);
        }
        return;
      }
      if (path_.size() >= 4 && path_[2] == '.' && sep(3)) {
        // \\.\device
        p.prefix_len = component_end(4, false);
        return;
      }
      // \\server\share
      std::size_t server_end = component_end(2, false);
      if (server_end == 2 || server_end >= path_.size()) return;
      std::size_t share_end = component_end(server_end + 1, false);
      if (share_end == server_end + 1) return;
      p.prefix_len = share_end;
      return;
    }
    if (path_.size() >= 2 && is_ascii_letter(path_[0]) && path_[1] == ':') {
      p.prefix_len = 2;
      p.prefix_is_drive = true;
    }
  }

  std::string_view path_;
  PathRules rules_;
};

}  // namespace

std::optional<std::string> path_parent(std::string_view path, PathRules rules) {
  const ParsedPath p = Parser(path, rules).parse();
  if (!p.components.empty()) {
    const std::size_t n = p.components.size();
    const std::size_t end = n >= 2 ? p.components[n - 2].end : p.body_begin;
    return std::string(path.substr(0, end));
  }
  // A lone "." has the empty folder part; a prefix or root has none.
  if (p.cur_dir) return std::string(path.substr(0, p.prefix_len));
  return std::nullopt;
}

std::optional<std::string> path_file_name(std::string_view path,
                                          PathRules rules) {
  const ParsedPath p = Parser(path, rules).parse();
  if (p.components.empty()) return std::nullopt;
  const Span last = p.components.back();
  std::string_view name = path.substr(last.begin, last.end - last.begin);
  if (name == ".." || name == ".") return std::nullopt;
  return std::string(name);
}

std::string path_join(std::string_view folder, std::string_view name,
                      PathRules rules) {
  bool need_sep = false;
  if (!folder.empty()) {
    const char last = folder.back();
    need_sep = rules == PathRules::kPosix ? last != '/'
                                          : (last != '/' && last != '\\');
  }
  if (need_sep && rules == PathRules::kWindows) {
    // A bare drive ("C:") joins without a separator: "C:x" is relative to
    // the drive's current folder, "C:\x" would be another place.
    const ParsedPath p = Parser(folder, rules).parse();
    if (p.prefix_is_drive && p.prefix_len == folder.size()) need_sep = false;
  }
  std::string joined(folder);
  if (need_sep) joined += rules == PathRules::kPosix ? '/' : '\\';
  joined += name;
  return joined;
}

}  // namespace tc
