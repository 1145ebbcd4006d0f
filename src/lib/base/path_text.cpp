/*
 * Handles "/"-separated path text without touching the disk. split yields the non-empty parts,
 * normalize_path folds them by the "." and ".." rules, and join_paths and resolve_paths build one
 * string and hand it to normalize_path. The name helpers strip trailing slashes before looking for
 * the last one.
 */
#include "base/path_text.h"

namespace tc {
namespace {

std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The "<=" takes the part after the final "/". Empty parts from "//" or the edges are skipped,
  // so "/a//b/" gives {"a", "b"}.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::string normalize_path(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = path.front() == '/';
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> kept;
  for (std::string_view part : split(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." cancels the named part before it but not an earlier "..", so "../../a" stays as it
      // is. In an absolute path a ".." at the root is dropped: "/../a" gives "/a".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(part);
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  // A relative path that cancels out, like "a/..", gives "."; an absolute one gives at least "/".
  if (out.empty()) return ".";
  // The back() test keeps the root "/" from becoming "//".
  if (trailing && out.back() != '/') out += '/';
  return out;
}

std::string join_paths(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize_path(joined);
}

std::string resolve_paths(const std::vector<std::string>& parts,
                          std::string_view current_dir) {
  std::string resolved;
  // Walks from the last part and stops at the first absolute one, so {"/a", "b", "/c", "d"} gives
  // "/c/d" and earlier parts are ignored.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    if (it->front() == '/') break;
  }
  if (resolved.empty() || resolved.front() != '/') {
    resolved = std::string(current_dir) + "/" + resolved;
  }
  std::string out = normalize_path(resolved);
  // The trailing "/" is dropped from everything but the root itself.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string base_name(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string dir_name(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  std::string_view dir = path.substr(0, slash);
  while (!dir.empty() && dir.back() == '/') dir.remove_suffix(1);
  return dir.empty() ? "/" : std::string(dir);
}

std::string extension_of(std::string_view path) {
  std::string name = base_name(path);
  size_t dot = name.rfind('.');
  // A dot in the first position starts a hidden name, not an extension, so ".bashrc" gives "".
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot + 1);
}

bool has_parent_component(std::string_view path) {
  for (std::string_view part : split(path)) {
    if (part == "..") return true;
  }
  return false;
}

}  // namespace tc
