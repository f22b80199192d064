// The carried replacement files, the install list and the merge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "installer/pck_entry.h"

namespace vsi {

struct PayloadFile {
  std::string_view path;                  // relative, "/" separators
  std::span<const std::uint8_t> bytes;    // constant data inside the program
  std::array<std::uint8_t, 32> sha256;
  std::optional<std::uint64_t> modified;  // whole seconds since 1970, UTC
  std::optional<std::uint64_t> created;
};

// The catalogue, sorted by path in byte order (generated at build time).
std::span<const PayloadFile> payload_catalogue();

// The fixed install list: the catalogue's paths in the catalogue's order.
std::span<const std::string_view> install_files();

// The carried file at a relative path, backslashes read as "/"; a view into
// the catalogue, nothing copied. Exact bytes otherwise: no case folding.
std::optional<PayloadFile> payload_get(std::string_view path);

// The text with every backslash byte turned into "/".
std::string normalize_separators(std::string_view text);

// The first entry whose path equals `package_path`, either of them taken with
// or without a leading "res://" (Godot 4.4 and later store paths without
// it); letter case and separators count. Null when there is none.
PckEntry* find_entry(PckEntryList& entries, std::string_view package_path);

// Puts the carried files into the package's entry list, in install-list
// order: a found entry gets the bytes as `data`, their length as `size`, and
// loses the flags that describe stored bytes (encrypted, removal, delta); its
// path, offset and md5 stay. Any other file is appended, its path "res://" +
// the relative path when the package is empty or any of its paths has the
// prefix, the bare relative path otherwise.
void merge_install_files(PckEntryList& entries);

}  // namespace vsi
