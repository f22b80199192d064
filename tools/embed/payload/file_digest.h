// The SHA-256 of a file's content.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace vsi::embed {

struct FileDigest {
  std::uint64_t size = 0;
  std::array<std::uint8_t, 32> sha256{};
};

Result<FileDigest, std::string> digest_file(const std::filesystem::path& file);

}  // namespace vsi::embed
