// Turns a generated scope entry into its JSON object.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "permissions/permission_data.h"

namespace tc::permission_data {

// Every field becomes a string member. An entry with no fields gives an empty object, and a
// repeated field name keeps its last value.
inline nlohmann::json to_json(ScopeEntry entry) {
  nlohmann::json object = nlohmann::json::object();
  for (const ScopeField& field : entry) {
    object[std::string(field.name)] = std::string(field.value);
  }
  return object;
}

inline std::vector<nlohmann::json> to_json(
    std::span<const ScopeEntry> entries) {
  std::vector<nlohmann::json> out;
  out.reserve(entries.size());
  for (ScopeEntry entry : entries) out.push_back(to_json(entry));
  return out;
}

}  // namespace tc::permission_data
