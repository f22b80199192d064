/*
 * Accepts only http and https addresses with a non-empty host part and no user information, after
 * refusing any text with blanks, control bytes, DEL or backslashes.
 */
#include "shell/browser_url.h"

#include <algorithm>
#include <cctype>

namespace vsi {
namespace {

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool is_browser_url(std::string_view url) {
  const bool forbidden_char = std::any_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A backslash is refused because URL parsers read it as "/" in http addresses, which would
    // move where the host ends.
    return byte <= 0x20 || byte == 0x7f || c == '\\';
  });
  if (forbidden_char) return false;
  std::string_view rest;
  if (starts_with_no_case(url, "https://")) {
    rest = url.substr(8);
  } else if (starts_with_no_case(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  const auto host_end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, host_end);
  // A host is needed; user information ("a@b") is not taken.
  return !authority.empty() && authority.find('@') == std::string_view::npos && authority.front() != ':';
}

}  // namespace vsi
