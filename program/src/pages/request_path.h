// From a request's address path to the page path and its table key.
#pragma once

#include <string>
#include <string_view>

namespace vsi {

// The page path of a request path such as "/assets/bg.jpg?v=1#top": cut at
// the first "?" or "#", one trailing "/" removed, percent-decoded and read
// as UTF-8 (invalid sequences become U+FFFD); then an empty path becomes
// "index.html" and any other loses its first character (the leading "/").
std::string page_path_of_request(std::string_view request_path);

// The table key of a page path: "/" in front, "\" treated like "/", empty
// and "." segments dropped, ".." segments kept, segments joined by "/".
// "index.html" gives "/index.html"; a path of no segments gives "/".
std::string page_key(std::string_view page_path);

}  // namespace vsi
