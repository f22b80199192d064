/*
 * Picks a served file's content type by sniffing its bytes first and falling back to the path's
 * extension. Sniffing recognises JPEG and PNG signatures and HTML openings. A path ending in
 * ".svg" skips sniffing, so an SVG that starts with markup is not taken for HTML.
 */
#include "pages/content_type.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace vsi {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only `text` is lowered, so `prefix` must already be lower case, as every opening in the
    // table is.
    if (ascii_lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// The openings by which a document shows itself as HTML: after leading white
// space, one of these (any case), followed by a space or ">".
bool looks_like_html(std::string_view bytes) {
  static constexpr std::array<std::string_view, 17> openings = {
      "<!doctype html", "<html", "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table",
      "<a",             "<style", "<title", "<b",     "<body",   "<br", "<p",  "<!--"};
  // Empty or all-blank input leaves start at the size, making text empty, so no opening matches.
  const std::size_t start = std::min(bytes.find_first_not_of(" \t\n\r\f"), bytes.size());
  const std::string_view text = bytes.substr(start);
  for (std::string_view opening : openings) {
    // The byte after the opening must exist: "<b" alone or "<bx" does not count, while "<b>" or
    // "<BODY " does.
    if (starts_with_ignoring_case(text, opening) && text.size() > opening.size()) {
      const char next = text[opening.size()];
      if (next == ' ' || next == '>') return true;
    }
  }
  return false;
}

std::optional<std::string_view> sniffed_type(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (looks_like_html(bytes)) return "text/html";
  return std::nullopt;
}

std::string_view extension_type(std::string_view page_path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> table = {{
      {"css", "text/css"},
      {"gif", "image/gif"},
      {"htm", "text/html"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"jpeg", "image/jpeg"},
      {"jpg", "image/jpeg"},
      {"js", "text/javascript"},
      {"json", "application/json"},
      {"mjs", "text/javascript"},
      {"png", "image/png"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
      {"wasm", "application/wasm"},
      {"woff2", "font/woff2"},
  }};
  const std::size_t slash = page_path.find_last_of("/\\");
  // Only the last path segment is searched for a dot, so "a.b/c" has no extension, while
  // "x/Photo.JPG" lowers to "jpg" and gives image/jpeg.
  const std::string_view name = slash == std::string_view::npos ? page_path : page_path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string extension;
    for (char c : name.substr(dot + 1)) extension += ascii_lower(c);
    for (const auto& [known, type] : table) {
      if (extension == known) return type;
    }
  }
  return "text/html";
}

}  // namespace

std::string content_type_of(std::string_view bytes, std::string_view page_path) {
  // This ".svg" test is case-sensitive, unlike the extension lookup.
  const bool svg = page_path.ends_with(".svg");
  const std::optional<std::string_view> sniffed = svg ? std::nullopt : sniffed_type(bytes);
  return std::string(sniffed ? *sniffed : extension_type(page_path));
}

}  // namespace vsi
