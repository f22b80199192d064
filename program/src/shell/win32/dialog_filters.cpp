/*
 * Turns the page's checked filter options into UTF-16 names and semicolon-joined wildcard patterns
 * for the Windows file dialog, failing as a whole on the first text that does not convert.
 */
#include "shell/win32/dialog_filters.h"

#include <utility>

#include "platform/win32/wide_path.h"
#include "shell/dialog_options.h"

namespace vsi {

Result<std::vector<DialogFilter>, std::string> dialog_filters(const nlohmann::json& options) {
  auto checked = dialog_filter_options(options);
  // The checker's failure text is passed on unchanged.
  if (!checked) return fail(std::move(checked).error());
  std::vector<DialogFilter> filters;
  for (const DialogFilterOption& option : *checked) {
    auto name = win32::utf8_to_utf16(option.name);
    if (!name) return fail(std::string("a dialog filter's name is not a plain text"));
    DialogFilter filter{std::move(name).value(), {}};
    for (const std::string& extension : option.extensions) {
      auto wide = win32::utf8_to_utf16(extension);
      if (!wide) return fail(std::string("a dialog filter's extension is not a plain text"));
      // The separator goes only between patterns: ["exe", "pck"] gives "*.exe;*.pck".
      if (!filter.patterns.empty()) filter.patterns += L';';
      filter.patterns += L"*." + *wide;
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace vsi
