/*
 * Parses WebView2 runtime version text, narrow or wide, into four numbers, and formats a version
 * back as dotted decimal text. Both parse overloads share one template.
 */
#include "shell/win32/runtime_version.h"

namespace vsi::win32 {
namespace {

template <typename Char>
std::optional<RuntimeVersion> parse(std::basic_string_view<Char> text) {
  text = text.substr(0, text.find(Char(' ')));
  RuntimeVersion version;
  std::size_t part = 0, digits = 0;
  for (const Char c : text) {
    if (c == Char('.')) {
      // A dot closes a part. An empty part ("1..2" or a leading dot) fails, and so does a fifth
      // part.
      if (digits == 0 || ++part == version.parts.size()) return std::nullopt;
      digits = 0;
    } else if (c >= Char('0') && c <= Char('9')) {
      // A limit of nine digits caps a part at 999999999, which fits even a 32-bit unsigned long.
      if (++digits > 9) return std::nullopt;
      version.parts[part] = version.parts[part] * 10 + static_cast<unsigned long>(c - Char('0'));
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || part != version.parts.size() - 1) return std::nullopt;
  return version;
}

}  // namespace

std::optional<RuntimeVersion> parse_runtime_version(std::string_view text) { return parse(text); }
std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) { return parse(text); }

std::string runtime_version_text(const RuntimeVersion& version) {
  std::string text;
  for (const unsigned long part : version.parts) {
    if (!text.empty()) text += '.';
    text += std::to_string(part);
  }
  return text;
}

}  // namespace vsi::win32
