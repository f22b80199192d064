// The path bytes of a directory record as the installer keeps them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vsi {

// Decodes the bytes as UTF-8, each maximal ill-formed subsequence becoming
// one U+FFFD (Unicode's substitution of maximal subparts), then removes
// every U+0000 at the end; a U+0000 elsewhere stays.
std::string package_path_text(std::span<const std::uint8_t> bytes);

}  // namespace vsi
