#include "shell/win32/dialog_filters.h"

#include <utility>

#include "platform/win32/wide_path.h"

namespace vsi {

Result<std::vector<DialogFilter>, std::string> dialog_filters(const nlohmann::json& options) {
  std::vector<DialogFilter> filters;
  if (!options.is_object()) return fail(std::string("the dialog's options are not an object"));
  const auto list = options.find("filters");
  if (list == options.end()) return filters;
  if (!list->is_array()) return fail(std::string("the dialog's filters are not a list"));
  for (const auto& entry : *list) {
    const auto name = entry.is_object() ? entry.find("name") : entry.end();
    const auto extensions = entry.is_object() ? entry.find("extensions") : entry.end();
    if (!entry.is_object() || name == entry.end() || !name->is_string() || extensions == entry.end() ||
        !extensions->is_array()) {
      return fail(std::string("a dialog filter needs a name and a list of extensions"));
    }
    auto wide_name = win32::utf8_to_utf16(name->get<std::string>());
    if (!wide_name) return fail(std::string("a dialog filter's name is not a plain text"));
    DialogFilter filter{std::move(wide_name).value(), {}};
    for (const auto& extension : *extensions) {
      // Pattern characters and separators would widen the filter.
      if (!extension.is_string()) return fail(std::string("a dialog filter's extension is not a text"));
      const auto wide = win32::utf8_to_utf16(extension.get<std::string>());
      if (!wide || wide->empty() || wide->find_first_of(L"*?;\\/<>|\"") != std::wstring::npos) {
        return fail(std::string("a dialog filter's extension is not a plain text"));
      }
      if (!filter.patterns.empty()) filter.patterns += L';';
      filter.patterns += L"*." + *wide;
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace vsi
