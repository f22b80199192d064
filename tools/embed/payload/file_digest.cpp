/*
 * Streams a file through a SHA-256 context in 64 KiB chunks, counting the bytes as it goes, and
 * returns the size together with the digest.
 */
#include "file_digest.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace vsi::embed {

Result<FileDigest, std::string> digest_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot open " + file.string());

  // The unique_ptr frees the context on every return path.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return fail(std::string("cannot start a SHA-256 digest"));
  }
  FileDigest digest;
  std::vector<char> buffer(1 << 16);
  // The last, partial read sets eof but its gcount is still positive, so those bytes are hashed
  // and counted before the loop ends.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), got) != 1) {
      return fail("cannot digest " + file.string());
    }
    digest.size += got;
  }
  // bad() tells a read error apart from the normal end of file.
  if (in.bad()) return fail("cannot read " + file.string());
  unsigned int length = 0;
  // The final digest has to fill the whole sha256 array, or the call fails.
  if (EVP_DigestFinal_ex(context.get(), digest.sha256.data(), &length) != 1 || length != digest.sha256.size()) {
    return fail("cannot finish the digest of " + file.string());
  }
  return digest;
}

}  // namespace vsi::embed
