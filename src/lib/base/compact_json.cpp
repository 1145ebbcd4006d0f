/*
 * Dumps the value on one line without ASCII escaping, replacing invalid UTF-8.
 */
#include "base/compact_json.h"

namespace tc {

std::string to_compact_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tc
