// The build step's listing of payload/ and the catalogue source made from it.
#include <gtest/gtest.h>

#include <fstream>

#include "catalogue_source.h"
#include "payload_listing.h"
#include "temp_folder.h"

namespace vsi::embed {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder as the payload root, so files written by one test never
// reach another.
class PayloadFolder : public ::testing::Test {
 protected:
  // Parent folders are made first so nested paths such as "a/b c/d" can be written, and the stream
  // is binary so each file's size equals its content's byte count.
  void write(const std::string& path, const std::string& content) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << content;
  }

  test::TempFolder folder_;
  // Members are initialised in declaration order, so folder_ must stay above root_; swapped, root_
  // would read the path of a folder not yet made.
  fs::path root_ = folder_.path();
};

// Each file holds its own path as content, which is why its size must equal the path's length.
TEST_F(PayloadFolder, ListsEveryFileAtAnyDepthInByteOrder) {
  // The names probe byte order: '.' (0x2e) before 'Z' (0x5a) before 'a', "a/b" before "ab" because
  // '/' (0x2f) is below 'b', and the name starting with byte 0xc3 last, above every ASCII byte.
  for (const char* path : {"ab", "a/b", "Z", "\xc3\xa9t\xc3\xa9.txt", ".godot/imported/x.scn", "a/b c/d", "a/.hidden"}) {
    write(path, path);
  }
  // A folder with no file in it must not appear in the listing at all.
  fs::create_directories(root_ / "empty/folder");
  // The root is given with a trailing slash, and the listed relative paths must not change because
  // of it.
  auto files = list_payload(root_.string() + "/");
  ASSERT_TRUE(files.ok()) << files.error();
  std::vector<std::string> paths;
  for (const ListedFile& file : *files) paths.push_back(file.path);
  const std::vector<std::string> expected = {".godot/imported/x.scn", "Z", "a/.hidden", "a/b", "a/b c/d", "ab",
                                             "\xc3\xa9t\xc3\xa9.txt"};
  EXPECT_EQ(paths, expected);
  for (const ListedFile& file : *files) {
    EXPECT_EQ(file.size, file.path.size()) << file.path;
    EXPECT_GT(file.modified, 0u) << file.path;
    EXPECT_GT(file.created, 0u) << file.path;
  }
}

TEST_F(PayloadFolder, RecordsTheSha256OfTheBytes) {
  write("abc", "abc");
  write("empty", "");
  // Byte order puts "abc" at index 0 and "empty" at index 1.
  auto files = list_payload(root_);
  ASSERT_TRUE(files.ok()) << files.error();
  ASSERT_EQ(files->size(), 2u);
  // Fixed expected digests; the empty file still gets a digest and a size of zero.
  const std::array<std::uint8_t, 32> abc = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                            0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                            0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
  const std::array<std::uint8_t, 32> empty = {0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14, 0x9a, 0xfb, 0xf4,
                                              0xc8, 0x99, 0x6f, 0xb9, 0x24, 0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b,
                                              0x93, 0x4c, 0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55};
  EXPECT_EQ((*files)[0].sha256, abc);
  EXPECT_EQ((*files)[1].sha256, empty);
  EXPECT_EQ((*files)[1].size, 0u);
}

// An empty root, a root holding only folders and a root that does not exist all fail, each checked
// by a substring of the message.
TEST_F(PayloadFolder, FolderWithoutFilesFailsTheBuild) {
  auto none = list_payload(root_);
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().find("holds no file"), std::string::npos) << none.error();

  fs::create_directories(root_ / ".godot/imported");
  auto only_folders = list_payload(root_);
  ASSERT_FALSE(only_folders.ok());
  EXPECT_NE(only_folders.error().find("holds no file"), std::string::npos) << only_folders.error();

  auto missing = list_payload(root_ / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("does not exist"), std::string::npos) << missing.error();
}

TEST_F(PayloadFolder, BackslashInAPathFailsTheBuild) {
  write("fonts/good.import", "x");
  // On POSIX the backslash is an ordinary byte in the file name, not a separator; the listing
  // refuses it and quotes the whole path.
  write("fonts/DOTMATRI\\TTF.import", "x");
  auto files = list_payload(root_);
  ASSERT_FALSE(files.ok());
  EXPECT_NE(files.error().find("backslash"), std::string::npos) << files.error();
  EXPECT_NE(files.error().find("fonts/DOTMATRI\\TTF.import"), std::string::npos) << files.error();
}

// "e" differs from "same" in one byte only, so it gets its own blob; blobs follow the listing's
// order: a, b, e.
TEST_F(PayloadFolder, IdenticalBytesShareOneBlob) {
  write("a", "same");
  write("b", "other");
  write("c/d", "same");
  write("e", "samf");
  auto files = list_payload(root_);
  ASSERT_TRUE(files.ok()) << files.error();
  const CatalogueSource source = catalogue_source(*files);
  ASSERT_EQ(source.blobs.size(), 3u);
  EXPECT_EQ(source.blobs[0].file, root_ / "a");
  EXPECT_EQ(source.blobs[1].file, root_ / "b");
  EXPECT_EQ(source.blobs[2].file, root_ / "e");
  // "a" and "c/d" both point at the first blob.
  EXPECT_NE(source.cpp.find("{\"a\", 1},\n     {vsi_payload_blob_0, 4u}"), std::string::npos) << source.cpp;
  // In each row the number equals the path's length (1 for "a", 3 for "c/d"), and 4u is the length
  // of "same", the blob both rows share.
  EXPECT_NE(source.cpp.find("{\"c/d\", 3},\n     {vsi_payload_blob_0, 4u}"), std::string::npos) << source.cpp;
}

}  // namespace
}  // namespace vsi::embed
