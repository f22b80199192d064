// Tables built from a page directory that does not exist (yet).
#include <gtest/gtest.h>

#include "pages/page_tables.h"
#include "pages/serve_page.h"

namespace vsi {
namespace {

TEST(EmptySite, GivesEmptyTablesAndNoResponse) {
  EXPECT_TRUE(page_tables().files.empty());
  EXPECT_TRUE(page_tables().digests.empty());
  EXPECT_EQ(window_icon_rgba().size(), 4096u);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(serve_page_request(page_tables(), "/", "vsi://localhost", "default-src 'self'").has_value());
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace vsi
