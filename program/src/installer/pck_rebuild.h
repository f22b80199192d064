// Writing the rebuilt game executable: the executable proper copied, then a
// new package of the entry list in the layout that plan_rebuild worked out.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_system.h"
#include "installer/pck_layout.h"

namespace vsi {

// Four bytes of the executable proper that change in the copy: the raw size
// of its "pck" section, so that it covers the new package to the end.
struct RawSizeFix {
  std::uint64_t position = 0;
  std::uint32_t value = 0;
};

struct RebuildPlan {
  PckLayout layout;
  std::optional<RawSizeFix> raw_size_fix;
};

// Works out the layout, and the "pck" section fix when the executable proper
// is a Windows executable with such a section. A Windows executable whose
// section would have to describe 4 GiB or more fails with too_large. Reads
// the executable proper's headers; writes nothing.
IoResult<RebuildPlan> plan_rebuild(FileSystem& fs, FileHandle executable, const PckPackage& package);

// Writes the whole rebuilt executable into `out` (empty, at position 0) from
// `executable` and the package's entry list (replacement bytes, or the game's
// bytes at each entry's offset). Stops at the first file error.
IoStatus write_rebuilt_executable(FileSystem& fs, FileHandle executable, FileHandle out, const PckPackage& package,
                                  const RebuildPlan& plan);

}  // namespace vsi
