/*
 * Reads a file's modification and creation times with statx and turns each into whole non-negative
 * seconds.
 */
#include "file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vsi::embed {
namespace {

std::uint64_t whole_seconds(std::int64_t seconds) { return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds); }

}  // namespace

Result<FileTimes, std::string> file_times(const std::filesystem::path& file) {
  struct statx info {};
  if (statx(AT_FDCWD, file.c_str(), 0, STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0) {
    return fail("cannot read the times of " + file.string() + ": " + std::strerror(errno));
  }
  FileTimes times;
  times.modified = whole_seconds(info.stx_mtime.tv_sec);
  // The birth time is used only when statx sets STATX_BTIME in stx_mask to show it filled that
  // field; otherwise the status-change time stands in.
  times.created = whole_seconds((info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec);
  return times;
}

}  // namespace vsi::embed
