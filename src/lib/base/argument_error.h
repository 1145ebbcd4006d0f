// The error texts of a command whose arguments do not fit: the dispatcher's
// commands and the path plugin's commands word them alike. Pure functions,
// safe on any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tc {

// "invalid args `{key}` for command `{command}`: {reason}".
std::string invalid_args_text(std::string_view command, std::string_view key,
                              std::string_view reason);

// "command {command} missing required key {key}".
std::string missing_key_reason(std::string_view command, std::string_view key);

// "invalid type: {found}, expected {expected}", with `found` named by
// describe_json_value.
std::string invalid_type_reason(const nlohmann::json& found,
                                std::string_view expected);

// How an argument value is named in the texts above: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`" (the shortest digits that read back as
// the same number, never in exponent form, ".0" added to a whole number),
// "string \"text\"", "sequence", "map", "byte array".
std::string describe_json_value(const nlohmann::json& value);

}  // namespace tc
