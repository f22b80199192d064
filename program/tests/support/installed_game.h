// What a successful installation must have made of a game: checked by
// reading the result back, so that it holds whatever the carried files are.
#pragma once

#include <string>

#include "file_bytes.h"

namespace vsi::test {

// Empty when `installed` is `original` rebuilt with the carried files merged
// in; otherwise a description of the first difference.
std::string installation_difference(const Bytes& original, const Bytes& installed);

}  // namespace vsi::test
