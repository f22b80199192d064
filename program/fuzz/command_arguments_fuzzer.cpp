// Feeds arbitrary JSON (and non-JSON) to the command bridge's argument
// extraction for both commands. Besides crashes, sanitizer reports and
// leaks, these promises must hold:
// - the text under the key comes back unchanged exactly when the arguments
//   are an object whose value under the key is a string;
// - every rejection names the key and the command, and says whether the key
//   is missing or which type was found;
// - a number's description reads back to the same number.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "main/command_arguments.h"

namespace {

using nlohmann::json;

void require(bool promise) {
  if (!promise) std::abort();
}

// The text between the first pair of grave accents.
std::string_view between_graves(std::string_view text) {
  const auto open = text.find('`');
  const auto close = text.find('`', open + 1);
  require(open != std::string_view::npos && close != std::string_view::npos);
  return text.substr(open + 1, close - open - 1);
}

template <typename Number>
Number parsed(std::string_view text) {
  Number number{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  require(error == std::errc{} && end == text.data() + text.size());
  return number;
}

void check_description(const json& value) {
  const std::string description = vsi::describe_json_value(value);
  switch (value.type()) {
    case json::value_t::number_float:
      require(description.starts_with("floating point `"));
      require(parsed<double>(between_graves(description)) == value.get<double>());
      break;
    case json::value_t::number_integer:
      require(description.starts_with("integer `"));
      require(parsed<std::int64_t>(between_graves(description)) == value.get<std::int64_t>());
      break;
    case json::value_t::number_unsigned:
      require(description.starts_with("integer `"));
      require(parsed<std::uint64_t>(between_graves(description)) == value.get<std::uint64_t>());
      break;
    default:
      require(!description.empty());
  }
}

void check_extraction(const json& arguments, std::string_view key, std::string_view command) {
  auto extracted = vsi::extract_text_argument(arguments, key, command);
  const bool has_key = arguments.is_object() && arguments.contains(key);
  const bool has_text = has_key && arguments.at(key).is_string();
  require(extracted.ok() == has_text);
  if (has_text) {
    require(*extracted == arguments.at(key).get_ref<const std::string&>());
    return;
  }
  const std::string prefix =
      "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
  const std::string& text = extracted.error();
  require(text.starts_with(prefix));
  const std::string_view cause = std::string_view(text).substr(prefix.size());
  if (has_key) {
    check_description(arguments.at(key));
    require(cause == "invalid type: " + vsi::describe_json_value(arguments.at(key)) + ", expected a string");
  } else {
    require(cause == "command " + std::string(command) + " missing required key " + std::string(key));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const json arguments = json::parse(data, data + size, nullptr, false);
  if (arguments.is_discarded()) {
    // What the shell hands over is always parsed JSON; a text the parser
    // refuses is tried as a plain JSON string instead.
    check_extraction(json(std::string(reinterpret_cast<const char*>(data), size)), "path", "check_exe_exists");
    return 0;
  }
  check_extraction(arguments, "path", "check_exe_exists");
  check_extraction(arguments, "originalExe", "install_mod");
  if (arguments.is_object()) {
    for (const auto& [key, value] : arguments.items()) {
      check_description(value);
    }
  }
  return 0;
}
