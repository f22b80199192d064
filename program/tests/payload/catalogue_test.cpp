// The shipped catalogue against the table of the 35 carried files: paths,
// order, sizes, shared storage and the kind of content each row holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "payload/payload.h"

namespace vsi {
namespace {

// Expected path and byte size of one catalogue entry.
struct Row {
  std::string_view path;
  std::size_t size;
};

// Rows are in catalogue order. Other tests index this table by row number, so inserting or
// reordering a row shifts those indices.
constexpr Row kTable[] = {
    {".godot/imported/AveriaSerif-Bold.ttf-962f5ad2b83d7c9a932594eada13915d.fontdata", 274975},
    {".godot/imported/AveriaSerif-Regular.ttf-ebc82e499d6be2716da9f00beb505bbb.fontdata", 187337},
    {".godot/imported/DOTMATRI Ver2_2.ttf-dba0620b956b6f7e1d473828089349b5.fontdata", 67838},
    {".godot/imported/DOTMATRI.TTF-199287babf245a92bc2ef85bd599a155.fontdata", 67838},
    {".godot/imported/Fake Receipt Cyr Ver2_2.ttf-302abccda2e1e2d4a44d6eae7037f398.fontdata", 129375},
    {".godot/imported/NotoSansKR-Regular.ttf-6534224f4aa91677bc733fa87a22e266.fontdata", 3846897},
    {".godot/imported/OLDSSCH_.TTF-c57f27601627648dd8855239f4a13da1.fontdata", 91642},
    {".godot/imported/fake receipt.otf-c8c50fa084fceb91a150024c0a391d05.fontdata", 129856},
    {".godot/imported/release form patched1.glb-5a9808b2d6dd136e0538307613ce84ea.scn", 2158},
    {".godot/imported/release form patched1_release form new2.png-b41683339b249ad17ba857940127cad3.s3tc.ctex", 864940},
    {".godot/imported/release form patched2.glb-5ba460ff7ef41e0d0ebece080f3eb2f7.scn", 2148},
    {".godot/imported/release form patched2_release form new2.png-2edd3ddfc32b1070cdd3d5b03f2cd74d.s3tc.ctex", 864940},
    {".godot/imported/steelfish rg.otf-a23826553f6f970013142b7794e4df00.fontdata", 93476},
    {"fonts/AveriaSerif-Bold.ttf.import", 173},
    {"fonts/AveriaSerif-Regular.ttf.import", 176},
    {"fonts/DOTMATRI Ver2_2.ttf.import", 172},
    {"fonts/DOTMATRI.TTF.import", 165},
    {"fonts/Fake Receipt Cyr Ver2_2.ttf.import", 179},
    {"fonts/OLDSSCH_.TTF.import", 164},
    {"fonts/fake receipt.otf.import", 168},
    {"fonts/fonts language/NotoSansKR-Regular.ttf.import", 175},
    {"fonts/steelfish rg.otf.import", 168},
    {"localization/Vornelka Stiquade - Localization Sheet - Sheet26.EN.translation", 6013},
    {"localization/Vornelka Stiquade - Localization Sheet - Sheet47.EN.translation", 7469},
    {"localization/Vornelka Stiquade - Localization Sheet - Sheet47.csv.import", 82},
    {"misc/ZQ White splash.png", 45121},
    {"misc/icon1.png", 96911},
    {"models/release form patched/release form patched1.glb.import", 183},
    {"models/release form patched/release form patched1_release form new2.png.import", 295},
    {"models/release form patched/release form patched2.glb.import", 182},
    {"models/release form patched/release form patched2_release form new2.png.import", 295},
    {"multiplayer/mp_localization/Vornelka Stiquade - Localization Sheet - multiplayer24.EN.translation", 12885},
    {"multiplayer/mp_localization/Vornelka Stiquade - Localization Sheet - multiplayer24.csv.import", 82},
    {"scripts/ItemManager.gd", 21325},
    {"scripts/SignatureManager.gd", 5825},
};

// Views the bytes as text without copying, for prefix and search checks.
std::string_view text_of(const PayloadFile& file) {
  return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
}

// Also requires each entry to have both timestamps, and the sizes to sum to 6821628 bytes.
TEST(Catalogue, HoldsTheTablesPathsInOrderWithTheirSizes) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(catalogue.size(), std::size(kTable));
  std::size_t total = 0;
  for (std::size_t row = 0; row < catalogue.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(catalogue[row].path, kTable[row].path);
    EXPECT_EQ(catalogue[row].bytes.size(), kTable[row].size);
    EXPECT_TRUE(catalogue[row].modified.has_value());
    EXPECT_TRUE(catalogue[row].created.has_value());
    total += catalogue[row].bytes.size();
  }
  EXPECT_EQ(total, 6821628u);
}

// install_files must list exactly the catalogue's paths, in the same order.
TEST(Catalogue, InstallListIsTheCataloguesPathsInItsOrder) {
  const auto catalogue = payload_catalogue();
  const auto list = install_files();
  ASSERT_EQ(list.size(), catalogue.size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], catalogue[i].path) << "row " << i;
}

// Rows 9 and 11, equal in size, must share one storage pointer. Rows 2 and 3 are also equal in
// size but must differ in content.
TEST(Catalogue, IdenticalFilesShareOneStoredCopy) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(catalogue.size(), std::size(kTable));
  EXPECT_EQ(catalogue[9].bytes.data(), catalogue[11].bytes.data());
  EXPECT_FALSE(std::equal(catalogue[2].bytes.begin(), catalogue[2].bytes.end(), catalogue[3].bytes.begin()));

  // Counts each distinct data pointer once: 35 rows over 34 copies. Adding sizes only on first
  // insertion gives 6821628 − 864940 = 5956688 bytes.
  std::set<const std::uint8_t*> stored;
  std::size_t stored_bytes = 0;
  for (const PayloadFile& file : catalogue) {
    if (stored.insert(file.bytes.data()).second) stored_bytes += file.bytes.size();
  }
  EXPECT_EQ(stored.size(), 34u);
  EXPECT_EQ(stored_bytes, 5956688u);
}

// --- the kind of content of each row ---

void expect_compressed_resource(const PayloadFile& file) {
  // Rows of this kind both begin and end with the four bytes "RSCC".
  const std::string_view text = text_of(file);
  EXPECT_TRUE(text.starts_with("RSCC")) << file.path;
  EXPECT_TRUE(text.ends_with("RSCC")) << file.path;
}

// The header chunk fields the test compares.
struct Png {
  std::uint32_t width, height;
  std::uint8_t bit_depth, colour_type;
};

// Reads four bytes most significant first, the byte order of PNG integers.
std::uint32_t big_endian_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void expect_png(const PayloadFile& file, Png expected) {
  constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes covers the 8-byte signature plus the whole header chunk: length 4, type 4, data 13
  // and CRC 4.
  ASSERT_GE(file.bytes.size(), 33u);
  const std::uint8_t* p = file.bytes.data();
  EXPECT_EQ(std::memcmp(p, kSignature, sizeof kSignature), 0) << file.path;
  // After the signature and the chunk length, bytes 12–15 are the chunk type; width is at 16,
  // height at 20, then depth and colour type at 24 and 25.
  EXPECT_EQ(text_of(file).substr(12, 4), "IHDR") << file.path;
  EXPECT_EQ(big_endian_u32(p + 16), expected.width) << file.path;
  EXPECT_EQ(big_endian_u32(p + 20), expected.height) << file.path;
  EXPECT_EQ(p[24], expected.bit_depth) << file.path;
  EXPECT_EQ(p[25], expected.colour_type) << file.path;
}

// One [remap] section with the importer, the type and, where a row is given,
// the line naming that row's imported file under "res://".
void expect_import_settings(const PayloadFile& file, std::string_view importer, std::string_view type,
                            std::string_view path_key = {}, int named_row = -1) {
  const std::string_view text = text_of(file);
  EXPECT_TRUE(text.starts_with("[remap]\n")) << file.path;
  EXPECT_TRUE(text.ends_with(std::string_view("\n\0", 2))) << file.path;
  // Any line starting with "[" after the first would open a second section.
  EXPECT_EQ(text.find("\n["), std::string_view::npos) << file.path << " holds a second section";
  EXPECT_NE(text.find("\nimporter=\"" + std::string(importer) + "\"\n"), std::string_view::npos) << file.path;
  EXPECT_NE(text.find("\ntype=\"" + std::string(type) + "\"\n"), std::string_view::npos) << file.path;
  EXPECT_NE(text.find("\nuid=\"uid://"), std::string_view::npos) << file.path;
  // A row with no named file must hold no line beginning with "path" at all.
  if (named_row < 0) {
    EXPECT_EQ(text.find("\npath"), std::string_view::npos) << file.path;
    return;
  }
  const std::string line = "\n" + std::string(path_key) + "=\"res://" + std::string(kTable[named_row].path) + "\"\n";
  EXPECT_NE(text.find(line), std::string_view::npos) << file.path << " should name row " << named_row;
}

TEST(Catalogue, EachRowHoldsTheKindOfContentTheTableGives) {
  const auto catalogue = payload_catalogue();
  ASSERT_EQ(catalogue.size(), std::size(kTable));
  for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12}) expect_compressed_resource(catalogue[row]);
  for (int row : {9, 11}) EXPECT_TRUE(text_of(catalogue[row]).starts_with("GST2")) << row;
  for (int row : {22, 23, 31}) EXPECT_TRUE(text_of(catalogue[row]).starts_with("RSRC")) << row;

  // Pairs of settings row and the row it names. The settings rows sort by folder path, while the
  // imported rows sort by file name, so row 20 names row 5 and rows 18 and 19 name 6 and 7.
  const std::pair<int, int> font_settings[] = {{13, 0}, {14, 1}, {15, 2}, {16, 3}, {17, 4},
                                               {18, 6}, {19, 7}, {20, 5}, {21, 12}};
  for (auto [row, named] : font_settings) {
    expect_import_settings(catalogue[row], "font_data_dynamic", "FontFile", "path", named);
  }
  for (int row : {24, 32}) expect_import_settings(catalogue[row], "csv_translation", "Translation");
  expect_import_settings(catalogue[27], "scene", "PackedScene", "path", 8);
  expect_import_settings(catalogue[29], "scene", "PackedScene", "path", 10);
  for (auto [row, named] : {std::pair{28, 9}, std::pair{30, 11}}) {
    // The texture settings name their imported file under "path.s3tc" and must mention
    // "s3tc_bptc".
    expect_import_settings(catalogue[row], "texture", "CompressedTexture2D", "path.s3tc", named);
    EXPECT_NE(text_of(catalogue[row]).find("\"s3tc_bptc\""), std::string_view::npos) << row;
  }

  // In PNG, colour type 6 is RGBA and 2 is RGB, both at 8 bits per sample.
  expect_png(catalogue[25], {1920, 1080, 8, 6});
  expect_png(catalogue[26], {512, 512, 8, 2});

  // Script rows are checked only for holding no NUL byte.
  for (int row : {33, 34}) {
    EXPECT_EQ(text_of(catalogue[row]).find('\0'), std::string_view::npos) << "GDScript text, row " << row;
  }
}

}  // namespace
}  // namespace vsi
