// The shell's platform-neutral parts: the call messages and their key, the
// answer envelopes, the browser addresses, the resize border and the checks
// made before anything is built.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/browser_url.h"
#include "shell/global_script.h"
#include "shell/resize_edge.h"
#include "shell/shell_build_check.h"
#include "shell/shell_message.h"

namespace vsi {
namespace {

using nlohmann::json;

// The key is 32 lowercase hexadecimal characters. The table below tests exact matching by changing
// its case in the last character, by dropping one character and by adding one.
constexpr std::string_view key = "0123456789abcdef0123456789abcdef";

// Each row is parsed against the key. A refused row must also carry a non-empty error text.
// Refused rows are: a missing, null, or different key; an unknown or missing kind; a name that is
// missing or not a string; an array instead of an object; truncated JSON; empty text; and a bare
// JSON string.
TEST(ParseShellMessage, TakesOnlyWellFormedCallsWithTheKey) {
  struct Row {
    std::string text;
    bool taken;
  };
  const std::vector<Row> rows = {
      {R"({"key":"0123456789abcdef0123456789abcdef","kind":"command","name":"install_mod","args":{"originalExe":"x"}})", true},
      {R"({"key":"0123456789abcdef0123456789abcdef","kind":"shell","name":"window.close"})", true},
      {R"({"kind":"command","name":"install_mod","args":{}})", false},
      {R"({"key":"0123456789abcdef0123456789abcdeF","kind":"command","name":"x"})", false},
      {R"({"key":"0123456789abcdef0123456789abcde","kind":"command","name":"x"})", false},
      {R"({"key":"0123456789abcdef0123456789abcdef0","kind":"command","name":"x"})", false},
      {R"({"key":null,"kind":"command","name":"x"})", false},
      {R"({"key":"0123456789abcdef0123456789abcdef","kind":"other","name":"x"})", false},
      {R"({"key":"0123456789abcdef0123456789abcdef","name":"x"})", false},
      {R"({"key":"0123456789abcdef0123456789abcdef","kind":"command","name":5})", false},
      {R"({"key":"0123456789abcdef0123456789abcdef","kind":"command"})", false},
      {R"(["0123456789abcdef0123456789abcdef","command","x"])", false},
      {R"({"key":"0123456789abcdef0123456789abcdef","kind":"command","name":"x")", false},
      {"", false},
      {"\"text\"", false},
  };
  for (const Row& row : rows) {
    const auto message = parse_shell_message(row.text, key);
    // Streaming the row's text makes a failure name the row that broke.
    EXPECT_EQ(message.ok(), row.taken) << row.text;
    if (!message.ok()) {
      EXPECT_FALSE(message.error().empty()) << row.text;
    }
  }
}

// The name is kept exactly as sent, with its leading space and capital letter, so any trimming or
// case folding would fail here. Arguments may be any JSON value, such as an array.
TEST(ParseShellMessage, KeepsNameAndArgumentsAsSent) {
  const auto message = parse_shell_message(
      R"({"key":"0123456789abcdef0123456789abcdef","kind":"command","name":" Install_mod","args":[1,{"a":null}]})", key);
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->kind, MessageKind::command);
  EXPECT_EQ(message->name, " Install_mod");
  EXPECT_EQ(message->args, json::parse(R"([1,{"a":null}])"));

  // A message without "args" still parses, and its args come back as JSON null.
  const auto without_args =
      parse_shell_message(R"({"key":"0123456789abcdef0123456789abcdef","kind":"shell","name":"window.close"})", key);
  ASSERT_TRUE(without_args.ok());
  EXPECT_EQ(without_args->kind, MessageKind::shell);
  EXPECT_TRUE(without_args->args.is_null());
}

// A shell given an empty key still refuses a message whose key is also empty, so two empty keys
// never count as a match.
TEST(ParseShellMessage, NoKeyMatchesAShellWithoutOne) {
  EXPECT_FALSE(parse_shell_message(R"({"key":"","kind":"command","name":"x"})", "").ok());
}

// Both sides are parsed before comparing, so key order and spacing in the envelope text don't
// matter. Only the fields "ok", "value" and "error" are checked.
TEST(Envelopes, CarryTheValueOrTheErrorAsJson) {
  EXPECT_EQ(json::parse(resolve_envelope(true)), json::parse(R"({"ok":true,"value":true})"));
  EXPECT_EQ(json::parse(resolve_envelope("تم")), json::parse(R"({"ok":true,"value":"تم"})"));
  EXPECT_EQ(json::parse(reject_envelope("command  not found")),
            json::parse(R"({"ok":false,"error":"command  not found"})"));
  // A name of invalid UTF-8 bytes comes back readable instead of failing.
  EXPECT_EQ(json::parse(reject_envelope("command \xff not found")),
            json::parse(R"({"ok":false,"error":"command \ufffd not found"})"));
}

// Only http and https are accepted, with the scheme matched in any case. A host must follow "//",
// and rows with user info, spaces, a trailing newline, backslashes, leading space or no scheme are
// all refused.
TEST(IsBrowserUrl, OpensOnlyHttpAndHttpsAddresses) {
  struct Row {
    std::string url;
    bool opened;
  };
  const std::vector<Row> rows = {
      {"https://example.org", true},
      {"https://example.org/team?x=1#top", true},
      {"http://example.org:8080/", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,x", false},
      {"vsi://localhost/index.html", false},
      {"mailto:someone@example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@example.org/", false},
      {"https://exa mple.org/", false},
      {"https://example.org/\n", false},
      {"https:\\\\example.org", false},
      {" https://example.org", false},
      {"example.org", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(is_browser_url(row.url), row.opened) << row.url;
}

// The window is 800 × 550, so x runs 0 to 799 and y runs 0 to 549. The border is 5 pixels thick: y
// 4.9 is north, but y 5 is none. A corner reaches 16 pixels along each edge: (15, 2) and (2, 15)
// are north-west, but (16, 2) is north. Point (10, 10) is none because it lies within 5 pixels of
// neither edge, and points outside the window are none.
TEST(ResizeEdgeAt, BorderAndCornersOfTheWindow) {
  struct Row {
    double x, y;
    ResizeEdge edge;
  };
  const std::vector<Row> rows = {
      {400, 275, ResizeEdge::none},     {400, 0, ResizeEdge::north},      {400, 4.9, ResizeEdge::north},
      {400, 5, ResizeEdge::none},       {400, 549, ResizeEdge::south},    {0, 275, ResizeEdge::west},
      {799, 275, ResizeEdge::east},     {0, 0, ResizeEdge::north_west},   {15, 2, ResizeEdge::north_west},
      {2, 15, ResizeEdge::north_west},  {16, 2, ResizeEdge::north},       {799, 0, ResizeEdge::north_east},
      {0, 549, ResizeEdge::south_west}, {799, 549, ResizeEdge::south_east}, {10, 10, ResizeEdge::none},
      {-1, 275, ResizeEdge::none},      {800, 275, ResizeEdge::none},     {400, 550, ResizeEdge::none},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(resize_edge_at(row.x, row.y, 800, 550), row.edge) << row.x << ", " << row.y;
  }
}

// The fixture builds one passing input: a single window labelled "main" on a relative page, a
// dotted identifier and page tables. The white opaque icon holds 32 × 32 × 4 = 4096 bytes but is
// not set on the input here.
class CheckBuildInput : public ::testing::Test {
 protected:
  CheckBuildInput() {
    input.settings.identifier = "com.example.some-program";
    input.settings.windows = {WindowSettings{}};
    input.settings.windows[0].label = "main";
    input.settings.windows[0].url = "index.html";
    input.pages = &tables;
  }
  PageTables tables;
  ShellBuildInput input;
  std::vector<std::uint8_t> icon = std::vector<std::uint8_t>(32 * 32 * 4, 0xff);
};

TEST_F(CheckBuildInput, TakesTheProgramsKindOfInput) {
  // The icon's byte count matches its 32 × 32 RGBA size, so the whole input passes.
  input.window_icon = WindowIcon{icon, 32, 32};
  EXPECT_TRUE(check_build_input(input).ok());
}

TEST_F(CheckBuildInput, RefusesWhatItCannotBuild) {
  const auto refused = [](const ShellBuildInput& changed) {
    const auto checked = check_build_input(changed);
    return !checked.ok() && !checked.error().empty();
  };
  // Each case copies the passing input afresh, so only one thing differs from it at a time.
  ShellBuildInput changed = input;
  changed.settings.windows.clear();
  EXPECT_TRUE(refused(changed));
  changed = input;
  // The copied window gives two windows with the same label.
  changed.settings.windows.push_back(changed.settings.windows[0]);
  EXPECT_TRUE(refused(changed));
  // The refused labels are empty, with a space, with punctuation and non-ASCII.
  for (const std::string label : {"", "ma in", "main!", "مين"}) {
    changed = input;
    changed.settings.windows[0].label = label;
    EXPECT_TRUE(refused(changed)) << label;
  }
  changed = input;
  // An absolute address for the window's page is refused.
  changed.settings.windows[0].url = "https://example.org/index.html";
  EXPECT_TRUE(refused(changed));
  for (const std::string identifier : {"", "..", ".hidden", "com/example"}) {
    changed = input;
    changed.settings.identifier = identifier;
    EXPECT_TRUE(refused(changed)) << identifier;
  }
  changed = input;
  changed.pages = nullptr;
  EXPECT_TRUE(refused(changed));
  changed = input;
  // Only 100 bytes are given where a 32 × 32 RGBA icon needs 4096.
  changed.window_icon = WindowIcon{std::span(icon).first(100), 32, 32};
  EXPECT_TRUE(refused(changed));
  changed.window_icon = WindowIcon{icon, 0, 0};
  EXPECT_TRUE(refused(changed));
}

TEST(ShellGlobalScript, HoldsTheKeyAsAStringLiteral) {
  // The key holds a quote and "</script>". The script must write it as a string literal with the
  // quote escaped, and it wraps the given post function in parentheses.
  const std::string script = shell_global_script("ab\"c</script>", "(text) => Promise.resolve(text)");
  EXPECT_NE(script.find(R"(const key = "ab\"c</script>";)"), std::string::npos);
  EXPECT_NE(script.find("const post = ((text) => Promise.resolve(text));"), std::string::npos);
  // The global's name and the drag-region attribute must both appear as quoted strings in the
  // script.
  EXPECT_NE(script.find("\"__vsiShell\""), std::string::npos);
  EXPECT_NE(script.find("\"data-vsi-drag-region\""), std::string::npos);
}

}  // namespace
}  // namespace vsi
