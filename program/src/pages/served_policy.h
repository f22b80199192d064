// The content security policy that goes with a served HTML page.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pages/page_tables.h"

namespace vsi {

// A source of fresh nonces; nothing when no random number can be had.
using NonceSource = std::function<std::optional<std::uint64_t>()>;

// Composes the served policy from the configured one and replaces, in
// `page_text`, every nonce placeholder by a nonce of its own:
// - the configured policy is read as directives split at ";", a later
//   directive of a name replacing an earlier one;
// - script-src takes a nonce for each script-nonce placeholder and every
//   script digest, style-src the same for the style side; a directive that
//   gets any is first made from default-src's sources when it is absent,
//   and gains "'self'" unless it holds it already;
// - directives are written "name source source", joined by "; ".
// Nothing when a nonce was needed and the source gave none (the page text
// may then be partly replaced and must not be served).
std::optional<std::string> compose_served_policy(std::string_view configured_policy,
                                                 std::string& page_text,
                                                 std::span<const PageDigest> digests,
                                                 const NonceSource& nonce);

}  // namespace vsi
