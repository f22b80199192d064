/*
 * Reads the compiled page tables. A file is found by a linear scan for an exact path match and
 * then decompressed. A page's digests are the shared every-page list followed by those whose page
 * path equals the key.
 */
#include "pages/page_lookup.h"

#include <algorithm>

#include "pages/brotli_stream.h"

namespace vsi {

std::optional<std::string> read_page_file(const PageTables& tables, std::string_view key) {
  const auto it = std::find_if(tables.files.begin(), tables.files.end(),
                               [&](const PageFile& file) { return file.path == key; });
  if (it == tables.files.end()) return std::nullopt;
  return brotli_decompress(it->brotli);
}

std::vector<PageDigest> page_digests(const PageTables& tables, std::string_view key) {
  std::vector<PageDigest> digests(tables.every_page.begin(), tables.every_page.end());
  for (const PageDigest& digest : tables.digests) {
    if (digest.page_path == key) digests.push_back(digest);
  }
  return digests;
}

}  // namespace vsi
