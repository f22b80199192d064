/*
 * Checks the page's file-open options before any backend turns them into its own filters.
 * dialog_filter_options walks the "filters" list and takes each entry's name and extension texts,
 * and plain_extension refuses any extension that could widen a pattern. The first bad entry fails
 * the whole call, so a backend gets either every filter or none.
 */
#include "shell/dialog_options.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vsi {
namespace {

bool plain_extension(std::string_view extension) {
  constexpr std::string_view widening = "*?[];\\/<>|\"";
  return !extension.empty() && std::none_of(extension.begin(), extension.end(), [&](char c) {
    // The byte is compared unsigned, so bytes from 0x80 up (as in UTF-8 letters) pass, while 0x00
    // to 0x1f and 0x7f are refused.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || widening.find(c) != std::string_view::npos;
  });
}

}  // namespace

Result<std::vector<DialogFilterOption>, std::string> dialog_filter_options(const nlohmann::json& options) {
  std::vector<DialogFilterOption> filters;
  if (!options.is_object()) return fail(std::string("the dialog's options are not an object"));
  const auto list = options.find("filters");
  if (list == options.end()) return filters;
  if (!list->is_array()) return fail(std::string("the dialog's filters are not a list"));
  for (const auto& entry : *list) {
    const auto name = entry.find("name");  // end() for an entry that is not an object
    const auto extensions = entry.find("extensions");
    if (!entry.is_object() || name == entry.end() || !name->is_string() || extensions == entry.end() ||
        !extensions->is_array()) {
      return fail(std::string("a dialog filter needs a name and a list of extensions"));
    }
    DialogFilterOption filter{name->get<std::string>(), {}};
    for (const auto& extension : *extensions) {
      if (!extension.is_string() || !plain_extension(extension.get_ref<const std::string&>())) {
        return fail(std::string("a dialog filter's extension is not a plain text"));
      }
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace vsi
