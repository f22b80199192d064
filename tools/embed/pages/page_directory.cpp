/*
 * Walks the directory recursively and skips every name that starts with "." along with the
 * contents of such folders. Each remaining regular file gets a "/"-prefixed key with forward
 * slashes, and the list comes back sorted by key. An error from the iterator or from a status
 * query ends the walk and yields a message.
 */
#include "page_directory.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

namespace vsi::embed {

Result<std::vector<PageSourceFile>, std::string> list_page_files(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  std::vector<PageSourceFile> files;
  std::error_code error;
  // A directory that does not exist, or whose existence cannot be checked, yields an empty list.
  if (!fs::exists(directory, error)) return files;
  fs::recursive_directory_iterator it(directory, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename().string().starts_with(".")) {
      // Prevents descending into a dot folder, so none of its files are visited.
      if (it->is_directory(error)) it.disable_recursion_pending();
      continue;
    }
    // If the status query fails, `error` is set and the loop condition ends the walk.
    if (!it->is_regular_file(error)) continue;
    // Built by appending: GCC 12 at -O3 warns (-Wrestrict) about an overlap
    // it imagines in `"/" + std::string`.
    std::string key = "/";
    key += it->path().lexically_relative(directory).generic_string();
    files.push_back({std::move(key), it->path()});
  }
  if (error) return fail("cannot list " + directory.string() + ": " + error.message());
  // std::string's operator< compares bytes, so "/B.html" sorts before "/a.html".
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return files;
}

}  // namespace vsi::embed
