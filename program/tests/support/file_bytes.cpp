/*
 * Test helpers that read, write and test for whole files through standard-library streams,
 * building native paths from UTF-8 strings, and that make repeatable pseudo-random bytes from a
 * seed.
 */
#include "file_bytes.h"

#include <filesystem>
#include <fstream>

namespace vsi::test {
namespace {
std::filesystem::path native(const std::string& path) {
  // The string's bytes are taken as UTF-8, so non-ASCII names reach the platform unchanged.
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}
}  // namespace

Bytes read_file_bytes(const std::string& path) {
  // Opening at the end lets tellg give the length.
  std::ifstream in(native(path), std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A short read gives empty bytes, the same as a missing file.
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return {};
  return bytes;
}

void write_file_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  // Any error counts as the file not existing.
  return std::filesystem::exists(native(path), ignored);
}

Bytes pattern_bytes(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  // The seed is mixed first so neighbouring seeds start apart; each byte is the top eight bits of
  // the next state.
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace vsi::test
