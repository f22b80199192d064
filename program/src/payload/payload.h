// The carried replacement files and the install list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

}  // namespace vsi
