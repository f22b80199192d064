// Bytes read as UTF-8 text, each invalid sequence becoming U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace vsi {

// The bytes unchanged when they are valid UTF-8; otherwise every maximal
// invalid subpart (as Unicode's "substitution of maximal subparts" counts
// them, which is what browsers do) is replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace vsi
