/*
 * Builds the error texts for command arguments that do not fit. describe_json_value names a value
 * by its type and content, and invalid_type_reason puts that name into its text. Floating point
 * values go through describe_float. Strings go through to_compact_json, so their quotes and
 * escapes show as JSON writes them.
 */
#include "base/argument_error.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/compact_json.h"

namespace tc {
namespace {

// Fixed format with no precision gives the shortest digits that read back as the same double,
// never in exponent form: 1.5 gives "1.5" and 1e20 gives "100000000000000000000". The 400-byte
// buffer holds the largest finite double, which has 309 integer digits.
std::string describe_float(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number,
                                       std::chars_format::fixed);
  // If to_chars fails, the text becomes "0", which then gets ".0" below.
  std::string text = ec == std::errc() ? std::string(buffer, end) : "0";
  // A whole number such as 2.0 comes back from to_chars as "2"; the ".0" makes it "2.0", so it
  // reads as floating point.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string invalid_args_text(std::string_view command, std::string_view key,
                              std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" +
         std::string(command) + "`: " + std::string(reason);
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " +
         std::string(key);
}

std::string invalid_type_reason(const nlohmann::json& found,
                                std::string_view expected) {
  return "invalid type: " + describe_json_value(found) + ", expected " +
         std::string(expected);
}

std::string describe_json_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    // A discarded value is named the same as null.
    case Type::discarded:
      return "null";
    case Type::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Type::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Type::number_float:
      return "floating point `" + describe_float(value.get<double>()) + "`";
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    case Type::binary:
      return "byte array";
    case Type::string:
      return "string " + to_compact_json(value);
  }
  // Reached only if type() returns a value that none of the cases above covers.
  return "null";
}

}  // namespace tc
