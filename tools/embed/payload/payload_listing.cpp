/*
 * Walks the payload folder recursively, turning each regular file into a ListedFile with its
 * relative path, size, SHA-256 and times, then sorts the result by unsigned byte order. The walk
 * uses error_code overloads, so a listing error ends the loop and is reported after it, and the
 * first failing step ends the whole listing with its message.
 */
#include "payload_listing.h"

#include <algorithm>
#include <system_error>

#include "file_digest.h"
#include "file_times.h"

namespace vsi::embed {

bool path_sorts_before(const std::string& a, const std::string& b) {
  // Comparing as unsigned char puts a byte such as 0xC3 after 'z' (0x7A) even where char is
  // signed.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

namespace {

Result<ListedFile, std::string> list_file(const std::filesystem::path& folder, const std::filesystem::path& file) {
  ListedFile listed;
  listed.path = file.lexically_relative(folder).generic_string();
  listed.source = file;
  // Checked before hashing, so a rejected name costs no file read.
  if (listed.path.find('\\') != std::string::npos) {
    return fail("payload file name holds a backslash (the catalogue's paths use \"/\" only): " + listed.path);
  }
  auto digest = digest_file(file);
  if (!digest) return fail(digest.error());
  listed.size = digest->size;
  listed.sha256 = digest->sha256;
  auto times = file_times(file);
  if (!times) return fail(times.error());
  listed.modified = times->modified;
  listed.created = times->created;
  return listed;
}

}  // namespace

Result<std::vector<ListedFile>, std::string> list_payload(const std::filesystem::path& given) {
  std::filesystem::path folder = std::filesystem::absolute(given).lexically_normal();
  // An input such as "/a/payload/" normalises to a path whose filename is empty; parent_path gives
  // "/a/payload", the folder itself.
  if (folder.filename().empty()) folder = folder.parent_path();  // a trailing separator
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return fail("payload folder " + folder.string() + " does not exist or is not a folder");
  }
  std::vector<ListedFile> files;
  std::filesystem::recursive_directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::filesystem::path& entry = it->path();
    // Folders are descended into, not listed, so an empty subfolder adds nothing.
    if (it->is_directory(error)) continue;
    if (!it->is_regular_file(error)) {
      return fail("payload entry is not a regular file: " + entry.string());
    }
    auto listed = list_file(folder, entry);
    if (!listed) return fail(listed.error());
    files.push_back(std::move(listed.value()));
  }
  if (error) return fail("cannot list " + folder.string() + ": " + error.message());
  if (files.empty()) {
    return fail("payload folder " + folder.string() + " holds no file: the build carries the translation's files from there");
  }
  std::sort(files.begin(), files.end(),
            [](const ListedFile& a, const ListedFile& b) { return path_sorts_before(a.path, b.path); });
  return files;
}

}  // namespace vsi::embed
