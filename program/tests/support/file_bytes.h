// Whole-file reading and writing for tests.
#pragma once

#include <cstdint>
#include <string>

#include "bytes.h"

namespace vsi::test {

// The file's bytes; empty when it cannot be read.
Bytes read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const Bytes& bytes);
bool file_exists(const std::string& path);

// Bytes that differ from one position to the next and from one seed to the
// next, so that a misplaced copy shows.
Bytes pattern_bytes(std::size_t size, std::uint32_t seed);

}  // namespace vsi::test
