// find_entry and merge_install_files on synthetic package directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "installer/merge_install_files.h"
#include "payload/payload.h"

namespace vsi {
namespace {

constexpr std::size_t kCarried = 35;

std::vector<std::uint8_t> bytes_of(const PayloadFile& file) { return {file.bytes.begin(), file.bytes.end()}; }

std::string prefixed(std::string_view path) { return "res://" + std::string(path); }

// A game's record as the reader builds it: no data, the md5 and offset made
// from the position so that every field is told apart.
PckEntry game_entry(std::string path, std::uint64_t n, std::uint32_t flags = 0) {
  PckEntry entry;
  entry.path = std::move(path);
  entry.offset = 1000 + 64 * n;
  entry.size = 10 + n;
  entry.md5.fill(static_cast<std::uint8_t>(0xA0 + n));
  entry.flags = flags;
  return entry;
}

// The game's own files, none of them carried.
PckEntryList game_files(std::string_view prefix, std::size_t count) {
  PckEntryList entries;
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(game_entry(std::string(prefix) + "game/file" + std::to_string(i) + ".res", i));
  }
  return entries;
}

void expect_untouched(const PckEntry& after, const PckEntry& before) {
  EXPECT_EQ(after.path, before.path);
  EXPECT_EQ(after.offset, before.offset) << after.path;
  EXPECT_EQ(after.size, before.size) << after.path;
  EXPECT_EQ(after.md5, before.md5) << after.path;
  EXPECT_EQ(after.flags, before.flags) << after.path;
  EXPECT_FALSE(after.data.has_value()) << after.path;
}

void expect_added(const PckEntry& entry, std::string_view path, const PayloadFile& file) {
  EXPECT_EQ(entry.path, path);
  ASSERT_TRUE(entry.data.has_value()) << path;
  EXPECT_EQ(*entry.data, bytes_of(file)) << path;
  EXPECT_EQ(entry.size, file.bytes.size()) << path;
  EXPECT_EQ(entry.offset, 0u) << path;
  EXPECT_EQ(entry.md5, (std::array<std::uint8_t, 16>{})) << path;
  EXPECT_EQ(entry.flags, 0u) << path;
}

// The game's records unchanged, then all 35 carried files in row order.
void expect_all_appended_behind(const PckEntryList& entries, const PckEntryList& game) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(entries.size(), game.size() + kCarried);
  for (std::size_t i = 0; i < game.size(); ++i) expect_untouched(entries[i], game[i]);
  for (std::size_t row = 0; row < kCarried; ++row) {
    expect_added(entries[game.size() + row], prefixed(catalogue[row].path), catalogue[row]);
  }
}

TEST(FindEntry, MatchesExactBytesWithOrWithoutTheResourcePrefix) {
  PckEntryList entries = {game_entry("res://a/b.txt", 0), game_entry("c/d.txt", 1), game_entry("A/B.TXT", 2),
                          game_entry("res://a/b.txt", 3), game_entry("e\\f.txt", 4)};
  const struct {
    std::string_view query;
    int expected;  // index, or -1 for none
  } cases[] = {
      {"res://a/b.txt", 0}, {"a/b.txt", 0},          // the first of two records
      {"res://c/d.txt", 1}, {"c/d.txt", 1},          // a record without the prefix
      {"res://A/B.TXT", 2}, {"res://a/B.txt", -1},   // letter case counts
      {"e\\f.txt", 4},      {"res://e/f.txt", -1},   // separators count
      {"a/b.tx", -1},       {"a/b.txt ", -1},        // length counts
      {"res:/a/b.txt", -1}, {"", -1},
  };
  for (const auto& c : cases) {
    PckEntry* found = find_entry(entries, c.query);
    if (c.expected < 0) {
      EXPECT_EQ(found, nullptr) << c.query;
    } else {
      EXPECT_EQ(found, &entries[c.expected]) << c.query;
    }
  }
  PckEntryList empty;
  EXPECT_EQ(find_entry(empty, "res://a/b.txt"), nullptr);
}

TEST(MergeInstallFiles, GameHoldingAllCarriedPathsKeepsItsRecordsInPlace) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(catalogue.size(), kCarried);
  // The carried paths in reverse order, between the game's own files.
  PckEntryList game = game_files("res://", 3);
  for (std::size_t row = kCarried; row-- > 0;) {
    game.push_back(game_entry(prefixed(catalogue[row].path), game.size()));
  }
  PckEntryList entries = game;
  merge_install_files(entries);

  ASSERT_EQ(entries.size(), game.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PckEntry& before = game[i];
    const PckEntry& after = entries[i];
    const auto file = payload_get(std::string_view(before.path).substr(6));
    if (!file) {
      expect_untouched(after, before);
      continue;
    }
    EXPECT_EQ(after.path, before.path);
    EXPECT_EQ(after.offset, before.offset) << after.path;
    EXPECT_EQ(after.md5, before.md5) << after.path << ": the md5 stays the game's";
    EXPECT_EQ(after.flags, before.flags) << after.path;
    ASSERT_TRUE(after.data.has_value()) << after.path;
    EXPECT_EQ(*after.data, bytes_of(*file)) << after.path;
    EXPECT_EQ(after.size, file->bytes.size()) << after.path;
  }
}

TEST(MergeInstallFiles, GameHoldingNoneGetsAllAppendedInRowOrder) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(catalogue.size(), kCarried);
  const PckEntryList game = game_files("res://", 4);
  PckEntryList entries = game;
  merge_install_files(entries);

  expect_all_appended_behind(entries, game);
  // Rows 9 and 11 share their stored bytes in the catalogue, not in the list.
  const PckEntry& row9 = entries[game.size() + 9];
  const PckEntry& row11 = entries[game.size() + 11];
  ASSERT_TRUE(row9.data && row11.data);
  EXPECT_EQ(*row9.data, *row11.data);
  EXPECT_EQ(row9.data->size(), 864940u);
  EXPECT_NE(row9.data->data(), row11.data->data());
}

TEST(MergeInstallFiles, EmptyPackageGetsPrefixedPaths) {
  PckEntryList entries;
  merge_install_files(entries);
  expect_all_appended_behind(entries, {});
}

// Godot 4.4 and later store paths without "res://": the game's record is
// taken over where it stands, and added records follow the package's form.
TEST(MergeInstallFiles, PackageWithoutPrefixIsMatchedAndFollowed) {
  const auto catalogue = payload_catalogue();
  PckEntryList game = game_files("", 2);
  game.push_back(game_entry("scripts/ItemManager.gd", 2));
  PckEntryList entries = game;
  merge_install_files(entries);

  ASSERT_EQ(entries.size(), game.size() + kCarried - 1);
  expect_untouched(entries[0], game[0]);
  expect_untouched(entries[1], game[1]);
  EXPECT_EQ(entries[2].path, "scripts/ItemManager.gd");
  EXPECT_EQ(entries[2].offset, game[2].offset);
  EXPECT_EQ(entries[2].md5, game[2].md5);
  ASSERT_TRUE(entries[2].data.has_value());
  EXPECT_EQ(*entries[2].data, bytes_of(catalogue[33]));
  for (std::size_t i = game.size(); i < entries.size(); ++i) {
    EXPECT_FALSE(entries[i].path.starts_with("res://")) << entries[i].path;
  }
  const auto same_path = [&](std::string_view path) {
    return std::count_if(entries.begin(), entries.end(), [&](const PckEntry& e) { return e.path == path; });
  };
  for (const PayloadFile& file : catalogue) EXPECT_EQ(same_path(file.path), 1) << file.path;
}

TEST(MergeInstallFiles, PrefixedGameRecordsAreMatchedWhereverTheyStand) {
  // One record with the prefix is enough for added records to take it; a
  // bare record of a carried path is still taken over in place.
  const auto catalogue = payload_catalogue();
  PckEntryList game = {game_entry("res://project.binary", 0), game_entry("scripts/SignatureManager.gd", 1)};
  PckEntryList entries = game;
  merge_install_files(entries);
  ASSERT_EQ(entries.size(), game.size() + kCarried - 1);
  EXPECT_EQ(entries[1].path, "scripts/SignatureManager.gd");
  ASSERT_TRUE(entries[1].data.has_value());
  EXPECT_EQ(*entries[1].data, bytes_of(catalogue[34]));
  for (std::size_t i = game.size(); i < entries.size(); ++i) {
    EXPECT_TRUE(entries[i].path.starts_with("res://")) << entries[i].path;
  }
}

TEST(MergeInstallFiles, OnlyTheFirstOfTwoRecordsOfOnePathIsReplaced) {
  const auto catalogue = payload_catalogue();
  const PckEntryList game = {game_entry("res://scripts/ItemManager.gd", 0), game_entry("res://other.gd", 1),
                             game_entry("res://scripts/ItemManager.gd", 2)};
  PckEntryList entries = game;
  merge_install_files(entries);
  ASSERT_EQ(entries.size(), game.size() + kCarried - 1);
  ASSERT_TRUE(entries[0].data.has_value());
  EXPECT_EQ(*entries[0].data, bytes_of(catalogue[33]));
  expect_untouched(entries[1], game[1]);
  expect_untouched(entries[2], game[2]);
}

TEST(MergeInstallFiles, RecordsDifferingInCaseOrSeparatorsAreLeftAndTheFileAdded) {
  const PckEntryList game = {game_entry("res://Scripts/itemmanager.gd", 0),
                             game_entry("res://fonts\\DOTMATRI.TTF.import", 1),
                             game_entry("res:\\\\misc/icon1.png", 2)};
  PckEntryList entries = game;
  merge_install_files(entries);
  expect_all_appended_behind(entries, game);
}

// The carried bytes are plain: a record marked encrypted, removed or as a
// delta would have the engine misread them. Other bits travel unchanged.
TEST(MergeInstallFiles, ReplacedRecordsLoseTheStoredFormFlags) {
  const auto catalogue = payload_catalogue();
  const struct {
    std::uint32_t before, after;
  } cases[] = {{0x0, 0x0}, {0x1, 0x0}, {0x2, 0x0}, {0x4, 0x0}, {0x7, 0x0}, {0x19, 0x18}, {0xFFFFFFFF, 0xFFFFFFF8}};
  for (const auto& c : cases) {
    PckEntryList entries = {game_entry("res://misc/icon1.png", 0, c.before)};
    entries[0].size = 0;  // a removal record stores nothing
    merge_install_files(entries);
    EXPECT_EQ(entries[0].flags, c.after) << "flags " << c.before;
    EXPECT_EQ(entries[0].size, catalogue[26].bytes.size()) << "flags " << c.before;
  }
}

}  // namespace
}  // namespace vsi
