// The two times the catalogue records for a file, in whole seconds since 1970.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace vsi::embed {

struct FileTimes {
  std::uint64_t modified = 0;  // last modification
  std::uint64_t created = 0;   // birth time where the file system keeps one, else the last status change
};

// Times before 1970 are recorded as 0.
Result<FileTimes, std::string> file_times(const std::filesystem::path& file);

}  // namespace vsi::embed
