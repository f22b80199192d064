// The two fixed tokens that a page file may hold and that serving replaces
// with a fresh nonce. src/index.html writes the style token as the nonce
// attribute of its style element.
#pragma once

#include <string_view>

namespace vsi {

inline constexpr std::string_view style_nonce_placeholder = "__VSI_STYLE_NONCE_7f3a9c__";
inline constexpr std::string_view script_nonce_placeholder = "__VSI_SCRIPT_NONCE_7f3a9c__";

}  // namespace vsi
