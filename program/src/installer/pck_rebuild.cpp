/*
 * Rebuilds the game executable in two calls: plan_rebuild works out the layout and, for a PE file
 * with a "pck" section, the new section raw size; write_rebuilt_executable then streams the bytes
 * in layout order. The output is never sought, so every piece written must be exactly the length
 * the layout gave it. The executable proper and unreplaced game files are copied from the original
 * executable; replaced files come from each entry's data.
 */
#include "installer/pck_rebuild.h"

#include <array>

#include "installer/file_transfer.h"
#include "installer/little_endian.h"
#include "installer/pck_encoding.h"
#include "installer/pe_pck_section.h"

namespace vsi {
namespace {

// SizeOfRawData is a 32-bit field.
constexpr std::uint64_t largest_describable_length = UINT32_MAX;
// A new flush is started after every 64 MiB of entry bytes.
constexpr std::uint64_t flush_start_interval = 64 << 20;

IoStatus seek_to(FileSystem& fs, FileHandle file, std::uint64_t position) {
  // A position beyond the signed range reaches the system as a negative
  // distance, which it refuses.
  auto moved = fs.seek(file, static_cast<std::int64_t>(position), SeekFrom::begin);
  if (!moved) return fail(moved.error());
  return Ok{};
}

IoStatus copy_executable_proper(FileSystem& fs, FileHandle executable, FileHandle out, std::uint64_t length,
                                const std::optional<RawSizeFix>& fix) {
  if (auto moved = seek_to(fs, executable, 0); !moved) return moved;
  // Without a fix, the executable proper is copied whole.
  if (!fix) return copy_exact(fs, executable, out, length);
  // With a fix, bytes before the field are copied, the new 4 bytes written, the old 4 skipped by
  // seeking, and the rest copied; for position 300 and length 2000 that is 300, 4, then 1696 bytes
  // from 304.
  if (auto copied = copy_exact(fs, executable, out, fix->position); !copied) return copied;
  std::vector<std::uint8_t> value;
  put_u32(value, fix->value);
  if (auto written = write_all(fs, out, value.data(), value.size()); !written) return written;
  const std::uint64_t rest = fix->position + value.size();
  if (auto moved = seek_to(fs, executable, rest); !moved) return moved;
  return copy_exact(fs, executable, out, length - rest);
}

IoStatus copy_game_file(FileSystem& fs, FileHandle executable, FileHandle out, const PckEntry& entry) {
  // The duplicate is made after the seek to the entry's offset, and the copy reads entry.size
  // bytes from it.
  if (auto moved = seek_to(fs, executable, entry.offset); !moved) return moved;
  auto duplicate = fs.duplicate(executable);
  if (!duplicate) return fail(duplicate.error());
  ScopedFile source(fs, *duplicate);
  return copy_exact(fs, source.get(), out, entry.size);
}

}  // namespace

IoResult<RebuildPlan> plan_rebuild(FileSystem& fs, FileHandle executable, const PckPackage& package) {
  RebuildPlan plan;
  auto layout = plan_layout(package.header, package.start, package.entries);
  if (!layout) return fail(layout.error());
  plan.layout = std::move(*layout);
  auto section = find_pe_pck_section(fs, executable, package.start);
  if (!section) return fail(section.error());
  if (*section) {
    // The check uses the whole file length, which bounds the section size below since the pointer
    // is not negative.
    if (plan.layout.file_length > largest_describable_length) return fail(FileError::too_large());
    // The section covers its pointer to the end of the rebuilt file; with length 5000 and pointer
    // 1000 it gets 4000.
    plan.raw_size_fix = RawSizeFix{(*section)->raw_size_position,
                                   static_cast<std::uint32_t>(plan.layout.file_length - (*section)->raw_data_pointer)};
  }
  return plan;
}

IoStatus write_rebuilt_executable(FileSystem& fs, FileHandle executable, FileHandle out, const PckPackage& package,
                                  const RebuildPlan& plan) {
  const PckLayout& layout = plan.layout;
  // Bytes before package.start, with the raw size patched when a fix is planned.
  if (auto copied = copy_executable_proper(fs, executable, out, package.start, plan.raw_size_fix); !copied)
    return copied;
  // The file is flushed before it replaces the game: writing it out as it
  // grows leaves that flush little to wait for.
  fs.start_flush(out);
  std::uint64_t written_since_flush_start = 0;

  const std::vector<std::uint8_t> head = encode_package_head(package.header, layout, package.entries);
  // Header and directory, ending at data_start.
  if (auto written = write_all(fs, out, head.data(), head.size()); !written) return written;

  static constexpr std::array<std::uint8_t, 16> zeros{};
  for (std::size_t i = 0; i < package.entries.size(); ++i) {
    const PckEntry& entry = package.entries[i];
    // Each entry's bytes go at layout.data_positions[i], reached simply by having written
    // everything before it in order.
    IoStatus stored = entry.data ? write_all(fs, out, entry.data->data(), entry.data->size())
                                 : copy_game_file(fs, executable, out, entry);
    if (!stored) return stored;
    const std::uint64_t end = layout.data_positions[i] + rebuilt_size(entry);
    // Pads to 16 exactly as plan_layout did; an entry at 4096 of 10 bytes ends at 4106 and gets 6
    // zeros.
    const auto padding = static_cast<std::size_t>(align_up(end, 16) - end);
    if (auto written = write_all(fs, out, zeros.data(), padding); !written) return written;
    // Only entry bytes count towards the flush interval, not padding.
    written_since_flush_start += rebuilt_size(entry);
    if (written_since_flush_start >= flush_start_interval) {
      fs.start_flush(out);
      written_since_flush_start = 0;
    }
  }

  const std::vector<std::uint8_t> trailer = encode_trailer(layout);
  // The trailer ends at layout.file_length, completing the file.
  return write_all(fs, out, trailer.data(), trailer.size());
}

}  // namespace vsi
