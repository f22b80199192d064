// The checked filters in the Windows file dialog's form: UTF-16 names and
// one pattern list a filter.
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
}

TEST(DialogFilters, RefusesWhatTheSystemCannotTake) {
  // A NUL would end the name early; a pattern character would widen it.
  EXPECT_FALSE(dialog_filters(json::parse(R"({"filters": [{"name": "Game\u0000", "extensions": ["exe"]}]})")));
  EXPECT_FALSE(dialog_filters(json::parse(R"({"filters": [{"name": "Game", "extensions": ["exe;*"]}]})")));
}

}  // namespace
}  // namespace vsi
