// A game executable of any size with an appended Godot package, written in
// pieces so that making it takes little memory.
#pragma once

#include <cstdint>
#include <string>

namespace vsi::bench {

struct SyntheticGameSize {
  std::uint64_t executable_bytes = 80'000'000;
  std::uint64_t package_bytes = 700'000'000;  // file data, spread over the files
  std::uint32_t files = 12'000;
};

// Writes the game to `path`; false when the file cannot be written.
bool write_synthetic_game(const std::string& path, const SyntheticGameSize& size);

}  // namespace vsi::bench
