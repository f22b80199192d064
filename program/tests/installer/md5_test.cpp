/*
 * Checks md5_of and Md5 against known digests written as lowercase hex. It also checks that a
 * million 'a' bytes fed to Md5::update in pieces of different sizes give the same digest whatever
 * the piece size.
 */
#include "common/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vsi {
namespace {

// Each byte becomes two lowercase hex digits; the 3-byte buffer leaves room for the NUL that
// snprintf writes.
std::string hex(const Md5Digest& digest) {
  std::string out;
  for (std::uint8_t byte : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    out += two;
  }
  return out;
}

// Views the string's bytes without copying, so the span is valid only while the string lives. At
// its use the substr temporary lives until the end of the full expression, which is long enough.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// RFC 1321's test suite (appendix A.5), then the lengths around the
// padding's block border.
TEST(Md5, KnownDigests) {
  // Padding adds at least one 0x80 byte and an 8-byte length. So 55 + 9 = 64 bytes fill exactly
  // one 64-byte block, while 56 bytes spill into a second block; 63, 64 and 65 sit around the
  // block border itself.
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(md5_of(bytes_of(c.message))), c.digest) << c.message.size() << " bytes";
  }
}

TEST(Md5, PiecesOfAnySizeGiveTheSameDigest) {
  const std::string million(1000000, 'a');
  // A piece of 1 is buffered byte by byte, and 63, 64 and 65 straddle the block size. 1000000 is
  // not a multiple of 63 or 65, so the last piece is short: 1 byte for 63 and 40 bytes for 65.
  for (std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{8192}}) {
    Md5 md5;
    for (std::size_t at = 0; at < million.size(); at += piece)
      md5.update(bytes_of(million.substr(at, piece)));
    EXPECT_EQ(hex(md5.digest()), "7707d6ae4e027c70eea2a935c2296f21") << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace vsi
