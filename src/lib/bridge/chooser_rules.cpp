/*
 * Text rules for a path entry: which candidates to list, when to append a suggestion, and whether
 * two absolute paths name one folder.
 */
#include "bridge/chooser_rules.h"

#include <filesystem>
#include <string>

namespace tc {

std::string_view typed_name(std::string_view typed) {
  auto slash = typed.rfind('/');
  return slash == std::string_view::npos ? typed : typed.substr(slash + 1);
}

bool completion_offers(std::string_view typed, std::string_view candidate) {
  // Trimming first makes "/a/.del/" yield the name ".del" rather than the empty text after its
  // slash.
  if (candidate.ends_with('/')) candidate.remove_suffix(1);
  std::string_view name = typed_name(candidate);
  if (!name.starts_with('.')) return true;
  return typed_name(typed).starts_with('.');
}

bool completes_inline(std::string_view typed) { return !typed_name(typed).empty(); }

namespace {

std::string folder_key(std::string_view path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.ends_with('/')) normal.pop_back();
  return normal;
}

}  // namespace

bool same_folder(std::string_view a, std::string_view b) {
  // A relative path never matches, not even itself.
  if (!a.starts_with('/') || !b.starts_with('/')) return false;
  return folder_key(a) == folder_key(b);
}

}  // namespace tc
