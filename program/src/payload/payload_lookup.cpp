// payload_get and normalize_separators: the lookup of a carried file.
#include <algorithm>

#include "payload/payload.h"

namespace vsi {
namespace {

// Byte order: unsigned bytes over the common prefix, then the shorter first.
bool sorts_at_or_before(std::string_view a, std::string_view b) {
  return !std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

std::string normalize_separators(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::optional<PayloadFile> payload_get(std::string_view path) {
  const std::span<const PayloadFile> catalogue = payload_catalogue();
  if (catalogue.empty()) return std::nullopt;
  const std::string key = normalize_separators(path);
  // Halving search: the last entry at or before the key, then one equality
  // test (7 comparisons for 35 entries, found or not).
  std::size_t base = 0;
  std::size_t count = catalogue.size();
  while (count > 1) {
    const std::size_t half = count / 2;
    if (sorts_at_or_before(catalogue[base + half].path, key)) base += half;
    count -= half;
  }
  if (catalogue[base].path != key) return std::nullopt;
  return catalogue[base];
}

}  // namespace vsi
