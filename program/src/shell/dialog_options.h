// The filters that the page gives its file-open call, checked once for
// every backend: {"filters": [{"name": "Game", "extensions": ["exe"]}],
// "multiple": false}.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace vsi {

struct DialogFilterOption {
  std::string name;
  std::vector<std::string> extensions;  // "exe", without the dot
};

// No "filters" gives none. Options of any other shape are refused, and so is
// an extension that is empty or holds a pattern character, a separator or a
// control character: it would let the filter take more than the page named.
Result<std::vector<DialogFilterOption>, std::string> dialog_filter_options(const nlohmann::json& options);

}  // namespace vsi
