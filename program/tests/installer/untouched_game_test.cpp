#include "installer/untouched_game.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/md5.h"
#include "game_fixture.h"
#include "installer/pck_format.h"
#include "installer/pck_reader.h"
#include "payload/payload.h"

namespace vsi {
namespace {

using test::FixtureFile;

// A game whose second file stands at a carried path; `change` alters the
// files before the package is built.
bool untouched_after(const std::function<void(std::vector<FixtureFile>&)>& change) {
  test::FixtureSpec spec;
  spec.executable = test::pattern_bytes(700, 2);
  spec.files = test::sample_files();
  // This puts the second file at the carried path, so each case's edit to f[1] is an edit to a
  // file the installer carries.
  spec.files[1].path = "res://" + std::string(install_files()[0]);
  // The edit runs after the path is set, so a case can still move the carried file off that path.
  change(spec.files);
  test::GameFolder game;
  test::write_file_bytes(game.executable, test::build_fixture(spec).bytes);
  FileSystem& fs = platform_file_system();
  auto opened = fs.open_read(game.executable);
  EXPECT_TRUE(opened);
  ScopedFile file(fs, *opened);
  const std::uint64_t length = *fs.file_length(file.get());
  auto package = read_package(fs, file.get(), length);
  EXPECT_TRUE(package) << package.error();
  auto untouched = untouched_by_install(fs, file.get(), length, package->entries);
  EXPECT_TRUE(untouched);
  return *untouched;
}

TEST(UntouchedGame, OnlyCarriedFilesOfPlainBytesAreWeighed) {
  ASSERT_FALSE(install_files().empty());
  const std::array<std::uint8_t, 16> zeros{};
  const struct {
    const char* what;
    std::function<void(std::vector<FixtureFile>&)> change;
    bool untouched;
  } cases[] = {
      {"every MD5 as exported", [](auto&) {}, true},
      {"a carried file replaced (its old MD5 kept)", [](auto& f) { f[1].data.push_back(1); }, false},
      {"a carried file added (zero MD5)", [&](auto& f) { f[1].md5 = zeros; }, false},
      {"stored without \"res://\"", [&](auto& f) {
         f[1].path.erase(0, 6);
         f[1].md5 = zeros;
       }, false},
      {"another file with a wrong MD5", [&](auto& f) { f[0].md5 = zeros; }, true},
      {"encrypted: the stored bytes are not the file",
       [&](auto& f) {
         f[1].md5 = zeros;
         // With the encrypted flag the zero MD5 is expected to be ignored, since the stored bytes
         // cannot be hashed as the file.
         f[1].flags = file_flag_encrypted;
       },
       true},
      {"a second record at the carried path", [&](auto& f) {
         // This duplicates the carried record with a zero MD5, so one bad record among two at the
         // same path must still give false.
         f.push_back(f[1]);
         f.back().md5 = zeros;
       }, false},
      {"an empty carried file", [](auto& f) {
         f[1].data.clear();
         // The MD5 of zero bytes is recorded, so an empty file that matches its hash still counts
         // as untouched.
         f[1].md5 = md5_of(f[1].data);
       }, true},
  };
  for (const auto& c : cases) EXPECT_EQ(untouched_after(c.change), c.untouched) << c.what;
}

}  // namespace
}  // namespace vsi
