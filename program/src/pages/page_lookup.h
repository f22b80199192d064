// Lookups in the compiled-in page tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/page_tables.h"

namespace vsi {

// The decompressed bytes of the file stored under exactly `key`; nothing
// when no file has that key or its stream does not decompress.
std::optional<std::string> read_page_file(const PageTables& tables, std::string_view key);

// The digests that join the policy of the HTML page under `key`: those of
// every page, then the page's own, each in table order.
std::vector<PageDigest> page_digests(const PageTables& tables, std::string_view key);

}  // namespace vsi
