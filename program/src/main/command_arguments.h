// Extraction of a command's one text argument from the page's JSON
// arguments, with the exact rejection texts the page receives.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace vsi {

// How a value that is not a JSON string is named in a type error: "null",
// "boolean `true`", "integer `-5`", "floating point `0.5`", "sequence", "map".
// A floating-point value is written in the shortest form that reads back to
// the same double (std::to_chars: fixed or exponent form, whichever is
// shorter, exponent as "e+21"); a whole value in fixed form gets ".0".
std::string describe_json_value(const nlohmann::json& value);

// The text under `key` in `arguments` (a copy, the empty text included);
// keys other than `key` are ignored. The failure is the whole rejection
// text for the call of `command`:
//   "invalid args `K` for command `N`: command N missing required key K"
//   "invalid args `K` for command `N`: invalid type: <description>, expected a string"
// Arguments that are not a JSON object hold no key. Never throws.
Result<std::string, std::string> extract_text_argument(const nlohmann::json& arguments,
                                                       std::string_view key,
                                                       std::string_view command);

}  // namespace vsi
