/*
 * Turns a request path into a page path, and a page path into a table key; serving calls
 * page_path_of_request first and passes its result to page_key.
 */
#include "pages/request_path.h"

#include <cstddef>

#include "pages/percent_decode.h"
#include "common/utf8_lossy.h"

namespace vsi {
namespace {

// Bytes of the UTF-8 character that starts `text` (the text is valid UTF-8).
std::size_t first_character_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::string page_path_of_request(std::string_view request_path) {
  std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string text = utf8_lossy(percent_decode(path));
  if (text.empty()) return "index.html";
  // Removes the whole first character, not one byte, so a multibyte first character leaves no
  // broken bytes; "/a" gives "a".
  text.erase(0, first_character_length(text));
  return text;
}

std::string page_key(std::string_view page_path) {
  std::string key;
  std::size_t start = 0;
  // The <= lets the segment after the last separator be read; "a//b/" yields "/a/b".
  while (start <= page_path.size()) {
    std::size_t end = page_path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = page_path.size();
    const std::string_view segment = page_path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

}  // namespace vsi
