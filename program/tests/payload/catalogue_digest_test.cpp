// The digests compiled into the catalogue are those of its embedded bytes.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "payload/payload.h"

namespace vsi {
namespace {

TEST(Catalogue, DigestsMatchTheEmbeddedBytes) {
  for (const PayloadFile& file : payload_catalogue()) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    ASSERT_EQ(EVP_Digest(file.bytes.data(), file.bytes.size(), digest.data(), &length, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(digest, file.sha256) << file.path;
  }
}

}  // namespace
}  // namespace vsi
