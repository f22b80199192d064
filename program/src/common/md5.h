// MD5 (RFC 1321): the digest that Godot's exporter records for each file of
// a package. Used to tell a game as exported from one an install rewrote,
// not for anything that needs a secure hash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vsi {

using Md5Digest = std::array<std::uint8_t, 16>;

// Takes the bytes in pieces of any size; digest() after the last.
class Md5 {
 public:
  Md5();
  void update(std::span<const std::uint8_t> bytes);
  Md5Digest digest();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 4> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t block_used_ = 0;
  std::uint64_t total_ = 0;  // bytes taken so far
};

Md5Digest md5_of(std::span<const std::uint8_t> bytes);

}  // namespace vsi
