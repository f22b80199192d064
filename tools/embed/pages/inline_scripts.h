// The inline script elements of an HTML page.
#pragma once

#include <string_view>
#include <vector>

namespace vsi::embed {

// The text of each script element without a src attribute, exactly as it
// stands between the start tag and the end tag, in document order. Comments
// and the contents of style, title and textarea elements are passed over,
// as the browser's parser passes over them.
std::vector<std::string_view> inline_script_texts(std::string_view html);

}  // namespace vsi::embed
