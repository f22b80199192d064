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

// {"filters": [{"name": "Game", "extensions": ["exe", "pck"]}], "multiple": false}
// gives one filter "Game" with the patterns "*.exe;*.pck"; no "filters"
// gives none. An extension that is empty or holds a pattern character or a
// separator is refused (it would widen the filter), as are options of any
// other shape.
Result<std::vector<DialogFilter>, std::string> dialog_filters(const nlohmann::json& options);

}  // namespace vsi
