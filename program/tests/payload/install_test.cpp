// install_mod end to end: a synthetic game whose package holds some of the
// carried paths, installed on disk, then read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>

#include "file_bytes.h"
#include "installer/install_mod.h"
#include "installer/install_texts.h"
#include "package_fixture.h"
#include "package_reading.h"
#include "payload/payload.h"
#include "temp_folder.h"

namespace vsi {
namespace {

using test::Bytes;

struct PackageForm {
  const char* name;
  std::uint32_t format_version, engine_minor, pack_flags;
  std::string prefix;  // of every path the game's exporter wrote
};

void PrintTo(const PackageForm& form, std::ostream* out) { *out << form.name; }

const PackageForm kForms[] = {
    {"godot_4_3", 2, 3, 2, "res://"},
    {"godot_4_4", 2, 4, 2, ""},
    {"godot_4_5", 3, 5, 2, ""},
};

// Rows of the catalogue that the game's package already holds, with bytes
// and flags of the game's own.
constexpr std::size_t kGameHolds[] = {0, 9, 16, 26, 33};

Bytes catalogue_bytes(std::size_t row) {
  const PayloadFile& file = payload_catalogue()[row];
  return {file.bytes.begin(), file.bytes.end()};
}

class InstallCarriedFiles : public ::testing::TestWithParam<PackageForm> {};

TEST_P(InstallCarriedFiles, PackageReadBackHoldsCarriedBytesAtTheirPathsAndTheGamesElsewhere) {
  const PackageForm& form = GetParam();
  ASSERT_EQ(payload_catalogue().size(), 35u);

  test::FixtureSpec spec;
  spec.executable = test::pattern_bytes(4099, 7);
  spec.format_version = form.format_version;
  spec.engine_minor = form.engine_minor;
  spec.pack_flags = form.pack_flags;
  std::map<std::string, Bytes> game_own;  // path as stored -> the game's bytes
  std::uint32_t seed = 100;
  for (const char* path : {"project.binary", "scenes/main.scn", "scripts/Other.gd"}) {
    spec.files.push_back({form.prefix + path, test::pattern_bytes(300 + seed, seed), 0, {}, {}});
    ++seed;
  }
  for (std::size_t row : kGameHolds) {
    const std::string path = form.prefix + std::string(install_files()[row]);
    spec.files.push_back({path, test::pattern_bytes(50 + seed, seed), row == 33 ? 1u : 0u, {}, {}});
    spec.files.back().md5.fill(static_cast<std::uint8_t>(row));
    ++seed;
  }
  for (const test::FixtureFile& file : spec.files) game_own[file.path] = file.data;
  const Bytes original = test::build_fixture(spec).bytes;

  test::TempFolder folder;
  const std::string executable = folder.file("Vornelka Stiquade.exe");
  test::write_file_bytes(executable, original);
  const CommandResult result = install_mod(executable);
  ASSERT_TRUE(result.success) << result.text;
  EXPECT_EQ(result.text, install_success_text);

  const Bytes installed = test::read_file_bytes(executable);
  auto package = test::read_package_of(installed);
  ASSERT_TRUE(package.ok()) << package.error();
  const PckEntryList& entries = package->entries;
  ASSERT_EQ(entries.size(), spec.files.size() + 35 - std::size(kGameHolds));

  std::map<std::string, const PckEntry*> by_path;
  for (const PckEntry& entry : entries) {
    EXPECT_TRUE(by_path.emplace(entry.path, &entry).second) << "two records of " << entry.path;
  }
  // Every carried file once, under the package's own path form, with its bytes.
  for (std::size_t row = 0; row < 35; ++row) {
    const std::string path = form.prefix + std::string(install_files()[row]);
    ASSERT_TRUE(by_path.count(path)) << path;
    const PckEntry& entry = *by_path[path];
    EXPECT_EQ(test::entry_bytes(installed, entry), catalogue_bytes(row)) << path;
    EXPECT_EQ(entry.flags, 0u) << path;
    // A replaced record keeps the game's md5; an added one has zeros.
    const bool held = std::count(std::begin(kGameHolds), std::end(kGameHolds), row) > 0;
    std::array<std::uint8_t, 16> md5{};
    if (held) md5.fill(static_cast<std::uint8_t>(row));
    EXPECT_EQ(entry.md5, md5) << path;
  }
  // The game's own files as they were.
  for (const char* path : {"project.binary", "scenes/main.scn", "scripts/Other.gd"}) {
    const std::string stored = form.prefix + path;
    ASSERT_TRUE(by_path.count(stored)) << stored;
    EXPECT_EQ(test::entry_bytes(installed, *by_path[stored]), game_own[stored]) << stored;
  }
  // The records the game had keep their order at the front.
  auto before = test::read_package_of(original);
  ASSERT_TRUE(before.ok()) << before.error();
  ASSERT_EQ(before->entries.size(), spec.files.size());
  for (std::size_t i = 0; i < spec.files.size(); ++i) EXPECT_EQ(entries[i].path, before->entries[i].path);
}

INSTANTIATE_TEST_SUITE_P(Forms, InstallCarriedFiles, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsi
