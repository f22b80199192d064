// The command bridge's answers: one table of calls and what the page gets.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "main/command_arguments.h"
#include "main/dispatch_command.h"
#include "temp_folder.h"

namespace vsi {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// These are compared byte for byte with the values of install_mod rejections, so they must match
// the installer's texts exactly.
const std::string path_not_found = "مسار اللعبة غير صحيح أو الملف غير موجود";
const std::string no_package = "لم يتم العثور على حزمة Godot PCK صالحة داخل اللعبة";

// count catches a call answered twice or never; resolved records which callback ran last, and
// value holds the last payload.
struct Reply {
  int count = 0;
  bool resolved = false;
  json value;
};

// Dispatches one call and records every reply it gets.
Reply dispatch(std::string name, json arguments) {
  // The callbacks write into this local, so only answers given before dispatch_command returns are
  // seen, and count stays 0 for any other.
  Reply reply;
  CommandCall call;
  call.name = std::move(name);
  call.arguments = std::move(arguments);
  call.window_label = "main";
  // Each callback uses the comma operator to bump the count, set the flag and store the value, in
  // that order.
  call.resolve = [&reply](const json& value) { ++reply.count, reply.resolved = true, reply.value = value; };
  call.reject = [&reply](const json& value) { ++reply.count, reply.resolved = false, reply.value = value; };
  dispatch_command(std::move(call));
  return reply;
}

// The search resumes after the inserted text (at + to.size()), so a replacement that contains from
// is not scanned again. For example, "@DIR@/a @DIR@/b" with to "/t" gives "/t/a /t/b".
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class DispatchCommand : public ::testing::Test {
 protected:
  // Builds the folder every row refers to: a subfolder, a plain file, a 64-byte game.exe and a
  // link whose target is never made.
  void SetUp() override {
    fs::create_directories(dir_ / "folder");
    write(dir_ / "file.txt", "some bytes");
    write(dir_ / "game.exe", std::string(64, 'x'));  // no package appended
    // Where links cannot be made (Windows without the right), "dangling"
    // is simply missing, which the existence test answers the same way.
    std::error_code no_link;
    // The error_code overload keeps a failed link creation from throwing; "gone" is never created,
    // so the link always dangles.
    fs::create_symlink(dir_ / "gone", dir_ / "dangling", no_link);
  }
  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The names are sorted so that comparing two listings does not depend on the order the directory
  // iterator returns them.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // "@DIR@" in a table row stands for the fixture's folder.
  json arguments(const std::string& text) const {
    // generic_string gives forward slashes, so the path can sit inside JSON text; backslashes
    // there would be read as escapes and break the parse.
    return json::parse(replace_all(text, "@DIR@", dir_.generic_string()));
  }

  // folder_ is declared before dir_, and members are initialized in declaration order, so dir_ is
  // taken from a folder that already exists.
  test::TempFolder folder_;
  fs::path dir_ = folder_.path();
};

// answer is a JSON boolean for a resolved existence test, and otherwise the exact rejection
// string.
struct Row {
  std::string name;
  std::string arguments;  // JSON text
  bool resolved;
  json answer;
};

// Each argument error starts with one of these; the reason for the missing key or wrong type
// follows it.
const std::string path_error = "invalid args `path` for command `check_exe_exists`: ";
const std::string exe_error = "invalid args `originalExe` for command `install_mod`: ";

// The number rows trace the parser's limits. 18446744073709551615 still fits an unsigned 64-bit
// integer, so it is reported as an integer. One more than that no longer fits and becomes a
// floating point value. -9223372036854775809 also becomes a double, which rounds to
// -9223372036854775808.0. With duplicate keys, the later value is kept.
std::vector<Row> rows() {
  return {
      // check_exe_exists: the existence test, never a rejection once the text is there.
      {"check_exe_exists", R"({"path": "@DIR@/file.txt"})", true, true},
      {"check_exe_exists", R"({"path": "@DIR@/folder"})", true, true},
      {"check_exe_exists", R"({"path": "@DIR@/folder/"})", true, true},
      {"check_exe_exists", R"({"path": ""})", true, false},
      {"check_exe_exists", R"({"path": "@DIR@/missing"})", true, false},
      {"check_exe_exists", R"({"path": "@DIR@/missing/game.exe"})", true, false},
      {"check_exe_exists", R"({"path": "@DIR@/dangling"})", true, false},
      {"check_exe_exists", R"({"path": "@DIR@/file.txt\u0000"})", true, false},
      {"check_exe_exists", R"({"path": " @DIR@/file.txt"})", true, false},
      {"check_exe_exists", R"({"other": 1, "path": "@DIR@/folder", "Path": null})", true, true},
      {"check_exe_exists", R"({"path": 1, "path": "@DIR@/folder"})", true, true},  // the later key holds
      // Missing key: also for arguments that are not an object.
      {"check_exe_exists", R"({})", false, path_error + "command check_exe_exists missing required key path"},
      {"check_exe_exists", R"({"Path": "@DIR@"})", false, path_error + "command check_exe_exists missing required key path"},
      {"check_exe_exists", R"(null)", false, path_error + "command check_exe_exists missing required key path"},
      {"check_exe_exists", R"(["@DIR@"])", false, path_error + "command check_exe_exists missing required key path"},
      {"check_exe_exists", R"("path")", false, path_error + "command check_exe_exists missing required key path"},
      // Not a string: each kind of value named.
      {"check_exe_exists", R"({"path": null})", false, path_error + "invalid type: null, expected a string"},
      {"check_exe_exists", R"({"path": true})", false, path_error + "invalid type: boolean `true`, expected a string"},
      {"check_exe_exists", R"({"path": false})", false, path_error + "invalid type: boolean `false`, expected a string"},
      {"check_exe_exists", R"({"path": 0})", false, path_error + "invalid type: integer `0`, expected a string"},
      {"check_exe_exists", R"({"path": -17})", false, path_error + "invalid type: integer `-17`, expected a string"},
      {"check_exe_exists", R"({"path": 18446744073709551615})", false, path_error + "invalid type: integer `18446744073709551615`, expected a string"},
      {"check_exe_exists", R"({"path": -9223372036854775808})", false, path_error + "invalid type: integer `-9223372036854775808`, expected a string"},
      {"check_exe_exists", R"({"path": 18446744073709551616})", false, path_error + "invalid type: floating point `18446744073709551616.0`, expected a string"},
      {"check_exe_exists", R"({"path": -9223372036854775809})", false, path_error + "invalid type: floating point `-9223372036854775808.0`, expected a string"},
      {"check_exe_exists", R"({"path": 1.5})", false, path_error + "invalid type: floating point `1.5`, expected a string"},
      {"check_exe_exists", R"({"path": 2.0})", false, path_error + "invalid type: floating point `2.0`, expected a string"},
      {"check_exe_exists", R"({"path": -0.0})", false, path_error + "invalid type: floating point `-0.0`, expected a string"},
      {"check_exe_exists", R"({"path": 1e3})", false, path_error + "invalid type: floating point `1000.0`, expected a string"},
      {"check_exe_exists", R"({"path": 0.1})", false, path_error + "invalid type: floating point `0.1`, expected a string"},
      {"check_exe_exists", R"({"path": 1e21})", false, path_error + "invalid type: floating point `1e+21`, expected a string"},
      {"check_exe_exists", R"({"path": 5e-324})", false, path_error + "invalid type: floating point `5e-324`, expected a string"},
      {"check_exe_exists", R"({"path": []})", false, path_error + "invalid type: sequence, expected a string"},
      {"check_exe_exists", R"({"path": ["@DIR@"]})", false, path_error + "invalid type: sequence, expected a string"},
      {"check_exe_exists", R"({"path": {}})", false, path_error + "invalid type: map, expected a string"},
      // install_mod: the installer's text passes unchanged, failures as rejections.
      {"install_mod", R"({"originalExe": ""})", false, path_not_found},
      {"install_mod", R"({"originalExe": "@DIR@/missing.exe", "path": "@DIR@/game.exe"})", false, path_not_found},
      {"install_mod", R"({"originalExe": "@DIR@/game.exe"})", false, no_package},
      {"install_mod", R"({"path": "@DIR@/game.exe"})", false, exe_error + "command install_mod missing required key originalExe"},
      {"install_mod", R"({"originalexe": "@DIR@/game.exe"})", false, exe_error + "command install_mod missing required key originalExe"},
      {"install_mod", R"({"originalExe": 7})", false, exe_error + "invalid type: integer `7`, expected a string"},
      // Names outside the table: matched by exact bytes, arguments never read.
      {"", R"({})", false, "command  not found"},
      {"Install_mod", R"({"originalExe": "@DIR@/game.exe"})", false, "command Install_mod not found"},
      {"INSTALL_MOD", R"({"originalExe": "@DIR@/game.exe"})", false, "command INSTALL_MOD not found"},
      {"install_mod ", R"({"originalExe": "@DIR@/game.exe"})", false, "command install_mod  not found"},
      {" install_mod", R"({"originalExe": "@DIR@/game.exe"})", false, "command  install_mod not found"},
      {"install_moe", R"({"originalExe": "@DIR@/game.exe"})", false, "command install_moe not found"},
      {"Check_exe_exists", R"({"path": "@DIR@"})", false, "command Check_exe_exists not found"},
      {"check_exe_exist", R"({"path": "@DIR@"})", false, "command check_exe_exist not found"},
      {"check_exe_existS", R"({"path": "@DIR@"})", false, "command check_exe_existS not found"},
      {"check-exe-exists", R"({"path": "@DIR@"})", false, "command check-exe-exists not found"},
      {"ping", R"(null)", false, "command ping not found"},
      {"ping", R"([1, {"x": null}])", false, "command ping not found"},
      {"تثبيت", R"({})", false, "command تثبيت not found"},
  };
}

// Every row runs against the same fixture, so the rows depend on no order. SCOPED_TRACE puts the
// row's name and arguments into any failure.
TEST_F(DispatchCommand, AnswersEveryCallOnceWithItsExactValue) {
  for (const Row& row : rows()) {
    SCOPED_TRACE("name \"" + row.name + "\", arguments " + row.arguments);
    const Reply reply = dispatch(row.name, arguments(row.arguments));
    EXPECT_EQ(reply.count, 1);
    EXPECT_EQ(reply.resolved, row.resolved);
    EXPECT_EQ(reply.value, row.answer);
  }
}

TEST_F(DispatchCommand, NamesWithBytesOtherThanTextAreNotFound) {
  // The length-taking constructor keeps the embedded NUL (11 letters plus NUL is 12). A C-string
  // constructor would stop there and produce the real command name.
  const std::string with_nul("install_mod\0", 12);
  EXPECT_EQ(dispatch(with_nul, json::object()).value, json("command " + with_nul + " not found"));
  // Eleven bytes, the same length as "install_mod", with NUL where the last letter would be, so it
  // matches on length but not on bytes.
  const std::string short_nul("install_mo\0", 11);
  EXPECT_EQ(dispatch(short_nul, json::object()).value, json("command " + short_nul + " not found"));
  const std::string invalid_utf8 = "install_mod\xff";
  EXPECT_EQ(dispatch(invalid_utf8, json::object()).value, json("command " + invalid_utf8 + " not found"));
}

// Covers calls with a missing or wrong-typed key, arguments that are not an object, and wrong
// names. None of them may create, remove or rewrite a file.
TEST_F(DispatchCommand, RejectedInstallCallTouchesNoFile) {
  const std::string exe = (dir_ / "game.exe").string();
  const auto before = listing();
  // The write time catches a rewrite of game.exe, which the listing of names alone would miss.
  const auto written = fs::last_write_time(dir_ / "game.exe");
  for (const auto& [name, args] : std::vector<std::pair<std::string, json>>{
           {"install_mod", {{"path", exe}}},
           {"install_mod", {{"originalExe", nullptr}}},
           {"install_mod", {{"originalExe", {exe}}}},
           {"install_mod", json::array({exe})},
           {"Install_mod", {{"originalExe", exe}}},
           {"install_mod ", {{"originalExe", exe}}},
       }) {
    const Reply reply = dispatch(name, args);
    EXPECT_EQ(reply.count, 1);
    // The name and the dumped arguments are streamed so that a failure shows which call resolved.
    EXPECT_FALSE(reply.resolved) << name << " " << args.dump();
  }
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(fs::last_write_time(dir_ / "game.exe"), written);
}

// The texts cover the empty string, an embedded NUL (3 bytes), backslashes and spaces, and
// non-ASCII bytes. Each must come back byte for byte, with no trimming and no cut at the NUL.
TEST(ExtractTextArgument, YieldsACopyOfAnyText) {
  for (const std::string& text : {std::string(), std::string("a\0b", 3), std::string("C:\\Program Files (x86)\\x.exe"),
                                 std::string("مسار")}) {
    const auto result = extract_text_argument(json{{"originalExe", text}}, "originalExe", "install_mod");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), text);
  }
}

}  // namespace
}  // namespace vsi
