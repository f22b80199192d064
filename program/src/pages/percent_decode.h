// Percent-decoding of a request path.
#pragma once

#include <string>
#include <string_view>

namespace vsi {

// Every "%" followed by two hexadecimal digits becomes the byte they name;
// any other "%" stays as it is. The result is bytes, not yet text.
std::string percent_decode(std::string_view text);

}  // namespace vsi
