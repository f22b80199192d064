// Finding the inline scripts of a page and their hash sources.
#include "inline_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_digest.h"

namespace vsi::embed {
namespace {

// Each case pairs an HTML snippet with the exact text between each inline script's tags, in
// document order. The cases show that a script with a src attribute is skipped, quoted or not. The
// first "</script" that has a boundary after it ends the text, even inside a string. Comments and
// style contents are not searched, and an unclosed script yields nothing.
TEST(InlineScripts, FindsTheTextOfEveryInlineScript) {
  struct Case {
    std::string_view name, html;
    std::vector<std::string_view> scripts;
  };
  for (const Case& c : std::vector<Case>{
           {"none", "<p>no script</p>", {}},
           {"one", "<body><script>let a = 1;</script></body>", {"let a = 1;"}},
           {"attributes", "<SCRIPT type=\"module\" data-x='>'>go()</SCRIPT >", {"go()"}},
           {"empty", "<script></script>", {""}},
           {"src_is_not_inline", "<script src=\"a.js\"></script><script>b()</script>", {"b()"}},
           {"src_unquoted", "<script defer src=a.js>x</script>", {}},
           {"end_tag_in_string_ends_it", "<script>s = \"</script>\";</script>", {"s = \""}},
           {"start_tag_text_inside", "<script>x = '<script>';</script>", {"x = '<script>';"}},
           {"end_tag_needs_a_boundary", "<script>a</scripts>b</script/>", {"a</scripts>b"}},
           {"commented_out", "<!-- <script>old()</script> --><script>new()</script>", {"new()"}},
           {"in_style", "<style>/* <script>no()</script> */</style><script>yes()</script>", {"yes()"}},
           {"not_a_script_tag", "<scripted>x</scripted><noscript>y</noscript>", {}},
           {"two", "<script>a</script>\n<script nonce=\"n\">\r\nb\r\n</script>", {"a", "\r\nb\r\n"}},
           {"unclosed", "<script>never closed", {}},
       }) {
    EXPECT_EQ(inline_script_texts(c.html), c.scripts) << c.name;
  }
}

// The result is "'sha256-", then the 44 Base64 characters of the digest, then a closing quote: 53
// characters.
TEST(ScriptHashSource, IsBase64Sha256InQuotes) {
  // SHA-256 of the empty text and of "abc" (FIPS 180-4 examples).
  EXPECT_EQ(script_hash_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(script_hash_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  EXPECT_EQ(script_hash_source("abc").size(), 53u);
}

// CRLF and a lone CR both count as LF before hashing, but blank lines are kept, so dropping one
// changes the hash.
TEST(ScriptHashSource, HashesTheTextWithTheBrowsersLineEnds) {
  EXPECT_EQ(script_hash_source("a\r\nb\rc\n"), script_hash_source("a\nb\nc\n"));
  EXPECT_NE(script_hash_source("a\n\nb"), script_hash_source("a\nb"));
}

}  // namespace
}  // namespace vsi::embed
