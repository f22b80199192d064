// From request path to page path and key; UTF-8 read with replacements.
#include "pages/request_path.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "pages/content_type.h"
#include "common/utf8_lossy.h"

namespace vsi {
namespace {

// One input and its expected output, for table-driven checks of string functions.
struct TextCase {
  std::string_view in, out;
};

// Calls function on each input and prints the input through PrintToString on a mismatch, so
// escaped bytes stay readable.
template <typename Function>
void expect_each(std::initializer_list<TextCase> cases, Function function) {
  for (const TextCase& c : cases) EXPECT_EQ(function(c.in), c.out) << testing::PrintToString(c.in);
}

// The cases show the order of the steps. Query and fragment go first. A trailing "/" is removed
// before percent decoding, so an encoded %2F survives as "a/". Malformed escapes stay as text.
// After decoding, the first character, not the first byte, is dropped, and invalid UTF-8 becomes
// U+FFFD.
TEST(PagePathOfRequest, FollowsTheSteps) {
  expect_each({
          {"", "index.html"},
          {"/", "index.html"},
          {"?x", "index.html"},
          {"/#top", "index.html"},
          {"//", ""},                            // one "/" removed, then the first
          {"/a/b/", "a/b"},
          {"/a%2F", "a/"},                       // removed before decoding
          {"/a%20b%zz%4", "a b%zz%4"},           // bad escapes stay
          {"/%D8%B9%D8%B1%D8%A8%D9%8A", "عربي"},
          {"/%FFa", "\xEF\xBF\xBD" "a"},
          {"%C3%A9x", "x"},                      // the first character, not byte, goes
      },
      page_path_of_request);
}

// Backslashes count as separators, empty and "." segments are dropped, ".." is kept as written,
// and each result starts with "/"; an empty input gives "/".
TEST(PageKey, FormsTheTableKey) {
  expect_each({
          {"index.html", "/index.html"},
          {"assets/bg.jpg", "/assets/bg.jpg"},
          {"assets\\bg.jpg", "/assets/bg.jpg"},
          {"/./a//b/.\\", "/a/b"},
          {"../a/..", "/../a/.."},
          {"", "/"},
          {"./", "/"},
      },
      page_key);
}

// Valid sequences pass through unchanged. A truncated sequence such as "\xE2\x82" becomes one
// U+FFFD. Overlongs, surrogates and values above U+10FFFF get one replacement per byte, so
// "\xC0\xAF" gives two.
TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  expect_each({
          {"plain", "plain"},
          {"\xD8\xB9\xF0\x9F\x98\x80", "\xD8\xB9\xF0\x9F\x98\x80"},
          {"a\x80" "b", "a\xEF\xBF\xBD" "b"},
          {"\xE2\x82", "\xEF\xBF\xBD"},                               // cut short at the end
          {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},
          {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                   // overlong
          {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // overlong
          {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // surrogate
          {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
          {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
      },
      utf8_lossy);
  // Passes an explicit length so the NUL is part of the input, showing it is kept rather than
  // ending the text.
  EXPECT_EQ(utf8_lossy(std::string_view("\0x", 2)), std::string_view("\0x", 2));
}

// A recognised signature in the leading bytes wins over the name, so JPEG bytes named "x" and PNG
// bytes named "a.jpg" get their true types. Otherwise the extension decides, matched without
// regard to case ("a.CSS"). An unknown or missing extension falls back to text/html.
TEST(ContentType, BytesFirstThenExtension) {
  struct Case {
    std::string_view bytes, path, type;
  };
  for (const Case& c : {
           Case{"\xFF\xD8\xFF\xE0", "x", "image/jpeg"},
           Case{"\x89PNG\r\n\x1A\n", "a.jpg", "image/png"},
           Case{"\n  <!DOCTYPE html>", "a.png", "text/html"},
           Case{"<HTML>", "a.css", "text/html"},
           Case{"<!-- x -->", "a.js", "text/html"},
           Case{"<svg></svg>", "a.svg", "image/svg+xml"},
           Case{"<!-- x --><svg></svg>", "a.svg", "image/svg+xml"},
           Case{"body{}", "s/a.CSS", "text/css"},
           Case{"let a;", "a.js", "text/javascript"},
           Case{"text", "a.unknown", "text/html"},
           Case{"text", "noextension", "text/html"},
           Case{"", "a.txt", "text/plain"},
           Case{"<a", "a.txt", "text/plain"},           // a tag name alone shows nothing
           Case{"<ab>", "a.txt", "text/plain"},
       }) {
    // The path is printed on failure since it tells the cases apart.
    EXPECT_EQ(content_type_of(c.bytes, c.path), c.type) << c.path;
  }
}

}  // namespace
}  // namespace vsi
