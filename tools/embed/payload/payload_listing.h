// The listing of payload/: every file at any depth, in the order and with the
// digests and times that the compiled-in catalogue carries.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace vsi::embed {

struct ListedFile {
  std::string path;                    // relative to payload/, "/" between the parts
  std::filesystem::path source;        // where the bytes are read from
  std::uint64_t size = 0;
  std::array<std::uint8_t, 32> sha256{};
  std::uint64_t modified = 0;          // whole seconds since 1970, UTC
  std::uint64_t created = 0;           // birth time where the file system keeps it, else the status change
};

// Lists every regular file under `folder` (dot-folders included), sorted by
// path in byte order. Fails with a message when the folder cannot be read,
// holds no file, holds a path with a backslash or something that is not a
// regular file.
Result<std::vector<ListedFile>, std::string> list_payload(const std::filesystem::path& folder);

// Byte order of paths: unsigned bytes, a prefix first.
bool path_sorts_before(const std::string& a, const std::string& b);

}  // namespace vsi::embed
