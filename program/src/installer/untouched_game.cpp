/*
 * Decides whether a game is as exported by hashing the stored bytes of each plain entry at a
 * carried path and comparing with its recorded MD5. The scan stops at the first mismatch or file
 * error.
 */
#include "installer/untouched_game.h"

#include <array>

#include "common/md5.h"
#include "installer/merge_install_files.h"
#include "installer/pck_format.h"

namespace vsi {
namespace {

IoResult<bool> holds_its_md5(FileSystem& fs, FileHandle file, std::uint64_t length, const PckEntry& entry) {
  // Written without a sum that could wrap; bytes reaching past `length` count as a mismatch, not
  // an error.
  if (entry.offset > length || entry.size > length - entry.offset) return false;
  auto moved = fs.seek(file, static_cast<std::int64_t>(entry.offset), SeekFrom::begin);
  if (!moved) return fail(moved.error());
  Md5 md5;
  std::array<std::uint8_t, 64 * 1024> buffer;
  for (std::uint64_t left = entry.size; left > 0;) {
    // Reads at most 64 KiB at a time.
    const std::size_t wanted = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
    auto got = fs.read(file, buffer.data(), wanted);
    if (!got) return fail(got.error());
    if (*got == 0) return false;  // cut short since its length was taken
    md5.update(std::span(buffer).first(*got));
    left -= *got;
  }
  return md5.digest() == entry.md5;
}

}  // namespace

IoResult<bool> untouched_by_install(FileSystem& fs, FileHandle file, std::uint64_t length,
                                    const PckEntryList& entries) {
  for (const PckEntry& entry : entries) {
    // Flagged entries and paths outside the carried set are not checked.
    if ((entry.flags & file_flags_known) != 0 || !is_carried_path(entry.path)) continue;
    auto matches = holds_its_md5(fs, file, length, entry);
    if (!matches) return fail(matches.error());
    // The first mismatch decides; an empty list or one with nothing to check gives true.
    if (!*matches) return false;
  }
  return true;
}

}  // namespace vsi
