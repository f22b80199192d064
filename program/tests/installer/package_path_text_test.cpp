/*
 * Checks how package_path_text turns a raw directory path field into text: the bytes are read as
 * UTF-8, each maximal ill-formed subpart becomes one U+FFFD, and trailing NULs are dropped while a
 * NUL inside the path is kept. One table of byte strings and expected texts drives the single
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/package_path_text.h"

namespace vsi {
namespace {

// Copies the string's bytes into the vector form package_path_text takes, so cases can be written
// as string literals with escapes and embedded NULs.
std::string decode(const std::string& bytes) {
  const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
  return package_path_text(raw);
}

// U+FFFD in UTF-8, expected once for every maximal bad subpart.
const std::string fffd = "\xEF\xBF\xBD";

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::string text;
};

TEST(PackagePathText, DecodesAsUtf8WithMaximalSubpartsReplaced) {
  const DecodeCase cases[] = {
      {"plain path", "res://a.png", "res://a.png"},
      {"one trailing NUL", std::string("res://a.png\0", 12), "res://a.png"},
      {"NUL in the middle stays", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"only NULs", std::string(4, '\0'), ""},
      {"empty", "", ""},
      {"Arabic stays", "res://\xD8\xB9.png", "res://\xD8\xB9.png"},
      {"0xFF alone", "a\xFF" "b", "a" + fffd + "b"},
      {"lone continuation bytes, one each", "\x80\x80", fffd + fffd},
      {"cut sequence is one subpart", "\xE2\x82" "a", fffd + "a"},
      {"cut at the end", "a\xF0\x9F\x98", "a" + fffd},
      {"surrogate lead: second byte out of range", "\xED\xA0\x80", fffd + fffd + fffd},
      {"overlong E0 80", "\xE0\x80\x80", fffd + fffd + fffd},
      {"C0 never begins a sequence", "\xC0\xAF", fffd + fffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"NUL after a bad byte is removed", std::string("\xFF\0", 2), fffd},
  };
  // The last case shows that trailing NULs are removed even when they follow a replaced byte.
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.text) << c.what;
}

}  // namespace
}  // namespace vsi
