/*
 * Turns every line end into LF, takes the SHA-256 of the result, base64-encodes the digest and
 * wraps it as 'sha256-…'.
 */
#include "script_digest.h"

#include <openssl/evp.h>

#include <array>
#include <cstddef>

namespace vsi::embed {
namespace {

std::string with_lf_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // A CR LF pair becomes one LF and a lone CR becomes LF, so "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string script_hash_source(std::string_view script_text) {
  const std::string text = with_lf_line_ends(script_text);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &digest_size, EVP_sha256(), nullptr);
  // Room for the base64 of the largest digest plus the NUL that EVP_EncodeBlock appends. For a
  // 32-byte digest it returns 44 characters.
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> base64{};
  const int base64_size = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digest_size));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(base64_size)) +
         "'";
}

}  // namespace vsi::embed
