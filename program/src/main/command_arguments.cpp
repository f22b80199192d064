/*
 * Builds the rejection texts a command call receives when its one text argument is missing or is
 * not a string. extract_text_argument looks the key up in the JSON arguments. On a wrong type it
 * asks describe_json_value to name the value it found. Both wrap the quoted parts in backticks
 * through between_graves.
 */
#include "main/command_arguments.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vsi {
namespace {

std::string between_graves(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '`';
  out += text;
  out += '`';
  return out;
}

// Writes the shortest text that reads back to the same double, and an empty text if to_chars
// fails. A finite whole value such as 3.0 comes out as "3" and gets ".0", giving "3.0". "1e+21"
// already holds an "e" and stays as it is. Infinity and NaN never get the suffix.
std::string shortest_double(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, error == std::errc{} ? end : buffer);
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return "boolean " + between_graves(value.get<bool>() ? "true" : "false");
    case Type::number_integer:
      return "integer " + between_graves(std::to_string(value.get<std::int64_t>()));
    case Type::number_unsigned:
      return "integer " + between_graves(std::to_string(value.get<std::uint64_t>()));
    case Type::number_float:
      return "floating point " + between_graves(shortest_double(value.get<double>()));
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    case Type::string:
      return "string " + between_graves(value.get_ref<const std::string&>());
    case Type::binary:
      return "byte array";
    case Type::discarded:
      break;
  }
  // Reached for discarded, and for any value type that the switch does not list, which are all
  // named "unit value".
  return "unit value";
}

Result<std::string, std::string> extract_text_argument(const nlohmann::json& arguments,
                                                       std::string_view key,
                                                       std::string_view command) {
  std::string prefix = "invalid args " + between_graves(key) + " for command " +
                       between_graves(command) + ": ";
  // find() gives end() for arguments that are not an object.
  const auto found = arguments.find(key);
  if (found == arguments.end()) {
    return fail(prefix + "command " + std::string(command) + " missing required key " + std::string(key));
  }
  if (!found->is_string()) {
    return fail(prefix + "invalid type: " + describe_json_value(*found) + ", expected a string");
  }
  return found->get_ref<const std::string&>();
}

}  // namespace vsi
