/*
 * Checks an installation by reading both the original and the installed game back as packages and
 * comparing them with what merging the carried files into the original's entries should give: same
 * package start and header, then for each entry in order its path, size, MD5, rebuilt flags and
 * bytes. It stops at the first mismatch and describes it.
 */
#include "installed_game.h"

#include "installer/pck_encoding.h"
#include "package_reading.h"
#include "installer/merge_install_files.h"

namespace vsi::test {

std::string installation_difference(const Bytes& original, const Bytes& installed) {
  auto before = read_package_of(original);
  if (!before) return "the original does not read: " + before.error();
  auto after = read_package_of(installed);
  if (!after) return "the installed game does not read: " + after.error();
  // The rebuilt package must start at the same offset in the executable.
  if (after->start != before->start) return "the package moved";
  if (!(after->header == before->header)) return "the header values changed";
  PckEntryList expected = before->entries;
  // The expected list is the original's entries merged in place with the carried files.
  merge_install_files(expected);
  if (after->entries.size() != expected.size())
    return "entry count " + std::to_string(after->entries.size()) + ", expected " + std::to_string(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const PckEntry& want = expected[i];
    const PckEntry& got = after->entries[i];
    const std::string where = "entry " + std::to_string(i) + " (" + want.path + "): ";
    if (got.path != want.path) return where + "path " + got.path;
    // An entry carrying new data must have that data's size; every other entry keeps its recorded
    // size.
    if (got.size != (want.data ? want.data->size() : want.size)) return where + "size";
    if (got.md5 != want.md5) return where + "md5";
    if (got.flags != rebuilt_flags(want)) return where + "flags";
    // Carried entries are compared with their data, the rest with their bytes read from the
    // original.
    const Bytes bytes = want.data ? *want.data : entry_bytes(original, want);
    if (entry_bytes(installed, got) != bytes) return where + "bytes";
  }
  return {};
}

}  // namespace vsi::test
