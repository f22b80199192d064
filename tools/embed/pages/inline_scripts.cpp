/*
 * A small HTML scanner that jumps from one '<' to the next and skips comments. When it meets a
 * start tag of script, style, title or textarea, it reads past the tag's attributes to the closing
 * '>', noting any src, and then jumps to the matching end tag. Markup inside these raw-text
 * elements is therefore never scanned. The first unterminated comment, tag or element stops the
 * scan, and the scripts found up to that point are returned.
 */
#include "inline_scripts.h"

#include <array>
#include <cstddef>
#include <string>

namespace vsi::embed {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool matches_ignoring_case(std::string_view text, std::size_t at, std::string_view word) {
  // Requires at <= text.size(); subtracting avoids the overflow that at + word.size() could cause.
  // Only the text side is lowered, so `word` must already be lowercase.
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (ascii_lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

// True when `<name` starts at `at`, followed by what ends a tag name.
bool tag_starts(std::string_view html, std::size_t at, std::string_view prefix, std::string_view name) {
  if (!matches_ignoring_case(html, at, prefix) || !matches_ignoring_case(html, at + prefix.size(), name)) {
    return false;
  }
  const std::size_t after = at + prefix.size() + name.size();
  // "<script>" and "<script src" match. "<scripts" does not, because 's' follows the name, and
  // neither does a name that runs to the end of the input.
  return after < html.size() && (is_space(html[after]) || html[after] == '/' || html[after] == '>');
}

struct StartTag {
  std::size_t end = std::string_view::npos;  // just past the ">"
  bool has_src = false;
};

// Reads the attributes of a start tag whose name ends before `at`.
StartTag read_start_tag(std::string_view html, std::size_t at) {
  StartTag tag;
  // Each pass skips spaces and slashes, then reads an attribute name in lowercase, then an
  // optional value, quoted or unquoted. A quoted value may contain '>' without ending the tag. An
  // unclosed quote, or running out of input, leaves end at npos.
  while (at < html.size()) {
    while (at < html.size() && (is_space(html[at]) || html[at] == '/')) ++at;
    if (at >= html.size()) break;
    if (html[at] == '>') {
      tag.end = at + 1;
      return tag;
    }
    std::string name;
    while (at < html.size() && !is_space(html[at]) && html[at] != '/' && html[at] != '>' && html[at] != '=') {
      name += ascii_lower(html[at++]);
    }
    // An attribute named src counts in any case, even when it has no value.
    if (name == "src") tag.has_src = true;
    while (at < html.size() && is_space(html[at])) ++at;
    if (at < html.size() && html[at] == '=') {
      ++at;
      while (at < html.size() && is_space(html[at])) ++at;
      if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
        const std::size_t close = html.find(html[at], at + 1);
        if (close == std::string_view::npos) break;
        at = close + 1;
      } else {
        while (at < html.size() && !is_space(html[at]) && html[at] != '>') ++at;
      }
    }
  }
  return tag;
}

// Where the end tag "</name" of a raw-text element begins, from `at` on.
std::size_t end_tag_at(std::string_view html, std::size_t at, std::string_view name) {
  // An end tag counts only when a space, '/' or '>' follows its name, so "</scriptx" is skipped
  // and the search goes on after that "</".
  for (std::size_t p = html.find("</", at); p != std::string_view::npos; p = html.find("</", p + 2)) {
    if (tag_starts(html, p, "</", name)) return p;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> inline_script_texts(std::string_view html) {
  // The contents of these elements are skipped whole, so a "<script" written inside a textarea
  // does not yield a script.
  static constexpr std::array<std::string_view, 3> passed_over = {"style", "title", "textarea"};
  std::vector<std::string_view> scripts;
  std::size_t at = html.find('<');
  while (at != std::string_view::npos) {
    if (html.substr(at).starts_with("<!--")) {
      const std::size_t close = html.find("-->", at + 4);
      if (close == std::string_view::npos) break;
      at = html.find('<', close + 3);
      continue;
    }
    std::string_view element;
    // At most one name can match here, because tag_starts needs a delimiter right after the name.
    if (tag_starts(html, at, "<", "script")) element = "script";
    for (std::string_view name : passed_over) {
      if (tag_starts(html, at, "<", name)) element = name;
    }
    if (element.empty()) {
      at = html.find('<', at + 1);
      continue;
    }
    const StartTag tag = read_start_tag(html, at + 1 + element.size());
    if (tag.end == std::string_view::npos) break;
    const std::size_t close = end_tag_at(html, tag.end, element);
    if (close == std::string_view::npos) break;
    // The texts are views into `html`, so they are valid only while the caller's buffer lives.
    if (element == "script" && !tag.has_src) scripts.push_back(html.substr(tag.end, close - tag.end));
    // Resumes just after "</". The rest of the end tag is not a match and is passed over on the
    // way to the next '<'.
    at = html.find('<', close + 2);
  }
  return scripts;
}

}  // namespace vsi::embed
