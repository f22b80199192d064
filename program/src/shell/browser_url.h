// Which addresses the shell hands to the system's default browser.
#pragma once

#include <string_view>

namespace vsi {

// True for an absolute http or https address with a host
// ("https://example.org/x"), the scheme in any letter case; false for every
// other scheme (file, javascript, data, the application origin...) and for
// text with control characters or blanks in it.
bool is_browser_url(std::string_view url);

}  // namespace vsi
