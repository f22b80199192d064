// Runtime versions as the registry and the loader give them, and the
// minimum: a text comparison would put 100.0.0.0 below 99.0.0.0.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shell/win32/runtime_version.h"

namespace vsi::win32 {
namespace {

// A version is exactly four dot-separated decimal numbers of at most nine digits each, so
// 999999999 passes and 1000000000 fails. A suffix after a space, as in "121.0.2277.4 beta", is
// accepted, but characters joined to the last number, as in "0x", are refused.
TEST(RuntimeVersion, ParsesFourNumbersAndNothingElse) {
  const struct {
    const char* text;
    std::optional<RuntimeVersion> version;
  } cases[] = {
      {"120.0.2210.91", RuntimeVersion{{120, 0, 2210, 91}}},
      {"121.0.2277.4 beta", RuntimeVersion{{121, 0, 2277, 4}}},
      {"0.0.0.0", RuntimeVersion{{0, 0, 0, 0}}},
      {"999999999.0.0.1", RuntimeVersion{{999999999, 0, 0, 1}}},
      {"1000000000.0.0.1", std::nullopt},
      {"86.0.616", std::nullopt},
      {"86.0.616.0.1", std::nullopt},
      {"86..616.0", std::nullopt},
      {".86.0.616", std::nullopt},
      {"86.0.616.", std::nullopt},
      {"86.0.616.0x", std::nullopt},
      {"-86.0.616.0", std::nullopt},
      {"", std::nullopt},
      {"Application", std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case is run through both the narrow and the wide overload. The widening copies
    // characters one by one, which is exact for these ASCII texts.
    EXPECT_EQ(parse_runtime_version(std::string(c.text)), c.version) << c.text;
    const std::string narrow = c.text;
    EXPECT_EQ(parse_runtime_version(std::wstring(narrow.begin(), narrow.end())), c.version) << c.text;
  }
}

TEST(RuntimeVersion, ComparesNumberByNumberAgainstTheMinimum) {
  EXPECT_EQ(runtime_version_text(minimum_runtime_version), "86.0.616.0");
  EXPECT_FALSE(*parse_runtime_version(std::string("86.0.616.0")) < minimum_runtime_version);
  EXPECT_LT(*parse_runtime_version(std::string("85.0.564.0")), minimum_runtime_version);
  EXPECT_LT(*parse_runtime_version(std::string("86.0.600.99")), minimum_runtime_version);
  // Compared as numbers, 100 is above 99. Compared as text, the '1' would sort before the '9'.
  EXPECT_GT(*parse_runtime_version(std::string("100.0.0.0")), *parse_runtime_version(std::string("99.9.9.9")));
}

}  // namespace
}  // namespace vsi::win32
