/*
 * Computes MD5 digests incrementally: update gathers bytes into a 64-byte block and calls compress
 * each time the block fills, and compress folds that block into the four-word state_. digest
 * appends the padding and the bit length through update itself, then reads state_ out lowest byte
 * first. md5_of runs the whole sequence on one buffer.
 */
#include "common/md5.h"

#include <algorithm>
#include <bit>

namespace vsi {
namespace {

// The per-step shift amounts and additive constants of RFC 1321, 3.4
// (the constants are floor(abs(sin(i + 1)) * 2^32)).
constexpr std::array<std::uint32_t, 64> shifts = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,  //
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,  //
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,  //
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::array<std::uint32_t, 64> constants = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Reads the four bytes at p as one word, lowest byte first, which is how MD5 takes its message
// words.
std::uint32_t load_le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::compress(const std::uint8_t* block) {
  std::array<std::uint32_t, 16> words;
  for (std::size_t i = 0; i < 16; ++i) words[i] = load_le32(block + 4 * i);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (std::uint32_t i = 0; i < 64; ++i) {
    std::uint32_t mixed;
    std::uint32_t word;
    if (i < 16) {
      // Each group of 16 steps has its own mixing function and word order; for example, step 17
      // takes word (5*17+1)%16 = 6, and step 33 takes word (3*33+5)%16 = 8.
      mixed = (b & c) | (~b & d);
      word = i;
    } else if (i < 32) {
      mixed = (d & b) | (~d & c);
      word = (5 * i + 1) % 16;
    } else if (i < 48) {
      mixed = b ^ c ^ d;
      word = (3 * i + 5) % 16;
    } else {
      mixed = c ^ (b | ~d);
      word = (7 * i) % 16;
    }
    const std::uint32_t rotated = std::rotl(a + mixed + constants[i] + words[word], static_cast<int>(shifts[i]));
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::update(std::span<const std::uint8_t> bytes) {
  total_ += bytes.size();
  while (!bytes.empty()) {
    // Fills the block as far as the input allows: with 50 bytes held and 100 given, 14 bytes
    // complete the block, which is compressed, and the other 86 go round the loop again.
    const std::size_t taken = std::min(bytes.size(), block_.size() - block_used_);
    std::copy_n(bytes.begin(), taken, block_.begin() + static_cast<std::ptrdiff_t>(block_used_));
    block_used_ += taken;
    bytes = bytes.subspan(taken);
    if (block_used_ == block_.size()) {
      compress(block_.data());
      block_used_ = 0;
    }
  }
}

Md5Digest Md5::digest() {
  // The length is fixed before padding because the padding also goes through update, which raises
  // total_.
  const std::uint64_t bits = total_ * 8;
  // A one bit, zeros up to 56 bytes into a block, then the length in bits.
  static constexpr std::array<std::uint8_t, 64> padding = {0x80};
  // Leaves room for the 8 length bytes at the end of a block: with 60 bytes held, 120 - 60 = 60
  // padding bytes finish that block and fill 56 bytes of the next, which the length then
  // completes; with exactly 56 held, a whole 64-byte block of padding is added.
  const std::size_t pad = block_used_ < 56 ? 56 - block_used_ : 120 - block_used_;
  update(std::span(padding).first(pad));
  std::array<std::uint8_t, 8> length;
  for (std::size_t i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  update(length);
  Md5Digest out;
  // Byte i is byte i % 4 of state word i / 4, lowest first; digest pads the running state itself,
  // so a second call, or an update after it, also hashes that padding.
  for (std::size_t i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(state_[i / 4] >> (8 * (i % 4)));
  return out;
}

Md5Digest md5_of(std::span<const std::uint8_t> bytes) {
  Md5 md5;
  md5.update(bytes);
  return md5.digest();
}

}  // namespace vsi
