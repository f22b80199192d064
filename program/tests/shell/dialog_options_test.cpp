// The page's file-dialog filters as every backend takes them: a filter must
// never let more through than the extensions the page named.
#include <gtest/gtest.h>

#include "shell/dialog_options.h"

namespace vsi {
namespace {

using nlohmann::json;

TEST(DialogOptions, TakesNamedExtensions) {
  // A filter with an empty name and no extensions is still taken as a filter.
  const auto filters = dialog_filter_options(json::parse(R"({"filters": [{"name": "Game", "extensions": ["exe", "pck"]},
                                                                          {"name": "", "extensions": []}],
                                                             "multiple": false})"));
  ASSERT_TRUE(filters) << filters.error();
  ASSERT_EQ(filters->size(), 2u);
  EXPECT_EQ((*filters)[0].name, "Game");
  EXPECT_EQ((*filters)[0].extensions, (std::vector<std::string>{"exe", "pck"}));
  EXPECT_TRUE((*filters)[1].extensions.empty());
  // Options without a filters key give an empty list, not an error.
  EXPECT_TRUE(dialog_filter_options(json::parse(R"({"multiple": false})"))->empty());
}

TEST(DialogOptions, RefusesWhatWouldWidenTheFilterOrIsNotAFilter) {
  // Refused: any input that is not an object, any filter that is not an object with a string name
  // and a list of strings, and any extension that is empty or holds a wildcard, bracket,
  // separator, line break, slash, backslash or bar, since these could match more than the named
  // extension.
  const char* const refused[] = {
      R"(null)",
      R"([])",
      R"({"filters": {}})",
      R"({"filters": ["exe"]})",
      R"({"filters": [{"extensions": ["exe"]}]})",
      R"({"filters": [{"name": "Game"}]})",
      R"({"filters": [{"name": 1, "extensions": ["exe"]}]})",
      R"({"filters": [{"name": "Game", "extensions": "exe"}]})",
      R"({"filters": [{"name": "Game", "extensions": [1]}]})",
      R"({"filters": [{"name": "Game", "extensions": [""]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["*"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["ex?"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["[ep]xe"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["exe;*"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["exe\nx"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["..\\x"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["a/b"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["exe|x"]}]})",
  };
  // Each text is valid JSON, so the refusal comes from its shape and never from parsing.
  for (const char* options : refused) EXPECT_FALSE(dialog_filter_options(json::parse(options))) << options;
}

}  // namespace
}  // namespace vsi
