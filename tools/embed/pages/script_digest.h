// The hash source by which a served policy admits an inline script.
#pragma once

#include <string>
#include <string_view>

namespace vsi::embed {

// "'sha256-" + base64 (RFC 4648 section 4) of the SHA-256 of the script's
// text + "'": 53 characters. The browser hashes the text after it has
// turned every CR LF and lone CR into LF, so the digest is taken of that
// text too; a page saved with Windows line ends keeps a script that runs.
std::string script_hash_source(std::string_view script_text);

}  // namespace vsi::embed
