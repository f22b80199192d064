// The filters of a file-open call of the page, as the Windows file dialog
// takes them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace vsi {

struct DialogFilter {
  std::wstring name;
  std::wstring patterns;  // "*.exe;*.pck"; the dialog takes any letter case
};

// The checked options (dialog_options.h) in the dialog's form:
// {"filters": [{"name": "Game", "extensions": ["exe", "pck"]}]} gives one
// filter "Game" with the patterns "*.exe;*.pck".
Result<std::vector<DialogFilter>, std::string> dialog_filters(const nlohmann::json& options);

}  // namespace vsi
