// payload_get and normalize_separators.
#include <gtest/gtest.h>

#include <string>

#include "payload/payload.h"

namespace vsi {
namespace {

// Rows are looked up through install_files, and each must come back as its own row of
// payload_catalogue.
TEST(PayloadGet, EveryListedPathFindsItsOwnRow) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(catalogue.size(), 35u);
  for (std::size_t row = 0; row < catalogue.size(); ++row) {
    const auto found = payload_get(install_files()[row]);
    ASSERT_TRUE(found.has_value()) << "row " << row;
    EXPECT_EQ(found->path, catalogue[row].path) << "row " << row;
    // The data pointers are compared, not the contents, so the lookup must return the catalogue's
    // own bytes.
    EXPECT_EQ(found->bytes.data(), catalogue[row].bytes.data()) << "row " << row << " is a view, not a copy";
    EXPECT_EQ(found->bytes.size(), catalogue[row].bytes.size()) << "row " << row;
  }
}

TEST(PayloadGet, BackslashesReadAsSlashes) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(catalogue.size(), 35u);
  // Both separator forms have to land on row 16.
  for (std::string_view path : {"fonts\\DOTMATRI.TTF.import", "fonts/DOTMATRI.TTF.import"}) {
    const auto found = payload_get(path);
    ASSERT_TRUE(found.has_value()) << path;
    EXPECT_EQ(found->path, catalogue[16].path) << path;
  }
  // Backslashes at every level of a path containing spaces are read as slashes, giving row 29.
  const auto deep = payload_get("models\\release form patched\\release form patched2.glb.import");
  ASSERT_TRUE(deep.has_value());
  EXPECT_EQ(deep->path, catalogue[29].path);
}

TEST(PayloadGet, NearMissesFindNothing) {
  const std::string_view misses[] = {
      "",
      "fonts/dotmatri.ttf.import",        // letter case
      "Fonts/DOTMATRI.TTF.import",
      "/fonts/DOTMATRI.TTF.import",       // leading separator
      "./fonts/DOTMATRI.TTF.import",
      "res://fonts/DOTMATRI.TTF.import",  // the package form is not a catalogue path
      "fonts/DOTMATRI.TTF.import/",       // trailing separator
      "fonts/DOTMATRI",                   // proper prefix of a row
      "fonts/DOTMATRI.TTF.impor",
      "fonts/DOTMATRI.TTF.importx",       // a row is a prefix of it
      "fonts",
      " fonts/DOTMATRI.TTF.import",
      ".godot",                           // before the first row
      "!",
      "zzz",                              // after the last row
      std::string_view("scripts/SignatureManager.gd\0", 28),  // a NUL behind a row
      "\xff",
  };
  for (std::string_view miss : misses) {
    // The miss is quoted so that leading spaces and empty strings show in the message.
    EXPECT_FALSE(payload_get(miss).has_value()) << '"' << miss << '"';
  }
}

// The explicit lengths keep an embedded NUL inside the string, and the two-byte sequences around a
// backslash must come out untouched.
TEST(NormalizeSeparators, ReplacesEveryBackslashByteAndNothingElse) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"", ""},
      {"fonts/a.import", "fonts/a.import"},
      {"\\\\\\", "///"},
      {"a\\b/c\\", "a/b/c/"},
      {"\xd8\xb9\\\xd8\xa8", "\xd8\xb9/\xd8\xa8"},  // UTF-8 letters stay whole
      {std::string_view("a\0\\b", 4), std::string_view("a\0/b", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_separators(c.in), c.out) << '"' << c.in << '"';
}

}  // namespace
}  // namespace vsi
