// The page's filters for the Windows file dialog: a filter must never let
// more through than the extensions the page named.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/win32/dialog_filters.h"

namespace vsi {
namespace {

using nlohmann::json;

TEST(DialogFilters, NamedExtensionsBecomeOnePatternListAFilter) {
  const auto filters = dialog_filters(json::parse(R"({"filters": [{"name": "اللعبة", "extensions": ["exe", "pck"]},
                                                                   {"name": "All", "extensions": ["EXE"]}],
                                                      "multiple": false})"));
  ASSERT_TRUE(filters) << filters.error();
  ASSERT_EQ(filters->size(), 2u);
  EXPECT_EQ((*filters)[0].name, L"\u0627\u0644\u0644\u0639\u0628\u0629");
  EXPECT_EQ((*filters)[0].patterns, L"*.exe;*.pck");
  EXPECT_EQ((*filters)[1].patterns, L"*.EXE");
  EXPECT_TRUE(dialog_filters(json::parse(R"({"multiple": false})"))->empty());
  EXPECT_TRUE(dialog_filters(json::object())->empty());
}

TEST(DialogFilters, RefusesWhatWouldWidenOrBreakTheFilter) {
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
      R"({"filters": [{"name": "Game", "extensions": ["exe;*"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["..\\x"]}]})",
      R"({"filters": [{"name": "Game", "extensions": ["a/b"]}]})",
      R"({"filters": [{"name": "Game\u0000", "extensions": ["exe"]}]})",
  };
  for (const char* options : refused) EXPECT_FALSE(dialog_filters(json::parse(options))) << options;
}

}  // namespace
}  // namespace vsi
