/*
 * Turns a directory record's raw path bytes into text by lossy UTF-8 decoding, then strips the NUL
 * padding at its end.
 */
#include "installer/package_path_text.h"

#include <string_view>

#include "common/utf8_lossy.h"

namespace vsi {

std::string package_path_text(std::span<const std::uint8_t> bytes) {
  std::string text = utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace vsi
