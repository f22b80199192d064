// Composing the served policy from the configured one.
#include "pages/served_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pages/nonce_placeholders.h"
#include "platform/secure_random.h"

namespace vsi {
namespace {

// One case: a configured policy, a page body with placeholders, that page's digests and the exact
// expected header.
struct PolicyCase {
  std::string_view name;
  std::string_view configured;
  // compose_served_policy rewrites this in place, putting a nonce in place of each placeholder.
  std::string page;  // before the nonces go in
  std::vector<PageDigest> digests;
  std::string_view served;
};

// String copies of the placeholder constants, so cases can join them with +.
const std::string style_token(style_nonce_placeholder);
const std::string script_token(script_nonce_placeholder);

class ComposePolicy : public ::testing::TestWithParam<PolicyCase> {};

// Nonces start at 7 and count up; the last check requires that no text starting with "__VSI_" is
// left in the page.
TEST_P(ComposePolicy, WritesTheServedPolicy) {
  const PolicyCase& c = GetParam();
  std::string page = c.page;
  std::uint64_t next = 7;
  const std::optional<std::string> served =
      compose_served_policy(c.configured, page, c.digests, [&]() -> std::optional<std::uint64_t> { return next++; });
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(*served, c.served);
  EXPECT_EQ(page.find("__VSI_"), std::string::npos);
}

// Whitespace is collapsed and empty parts are dropped. A repeated directive keeps its last value
// at its first position. New script-src and style-src copy default-src's sources, adding 'self'
// when missing, or hold only 'self' without a default-src. An existing directive is extended, not
// replaced. Nonces come before digests, and script placeholders take the lowest numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposePolicy,
    ::testing::Values(
        PolicyCase{"nothing_to_add_keeps_the_directives", "default-src 'self' data:; img-src *;", "<p>", {},
                   "default-src 'self' data:; img-src *"},
        PolicyCase{"later_directive_replaces_earlier", "default-src a; img-src b;default-src c", "", {},
                   "default-src c; img-src b"},
        PolicyCase{"white_space_and_empty_parts", "  default-src   'self'\thttps://* ;; ;", "", {},
                   "default-src 'self' https://*"},
        PolicyCase{"style_nonce_from_default_sources", "default-src 'self' https://*;", style_token, {},
                   "default-src 'self' https://*; style-src 'self' https://* 'nonce-7'"},
        PolicyCase{"self_added_when_default_lacks_it",
                   "default-src https://*",
                   style_token,
                   {},
                   "default-src https://*; style-src https://* 'self' 'nonce-7'"},
        PolicyCase{"no_default_src_gives_only_self", "img-src *", style_token, {},
                   "img-src *; style-src 'self' 'nonce-7'"},
        PolicyCase{"existing_directive_is_extended",
                   "default-src *; script-src 'none'; style-src 'self' x:",
                   script_token + style_token,
                   {{"/p.html", DigestKind::script, "'sha256-s'"}, {"/p.html", DigestKind::style, "'sha256-t'"}},
                   "default-src *; script-src 'none' 'self' 'nonce-7' 'sha256-s'; "
                   "style-src 'self' x: 'nonce-8' 'sha256-t'"},
        PolicyCase{"script_nonces_then_digests_in_order",
                   "default-src 'self'",
                   script_token + " " + script_token,
                   {{"/p.html", DigestKind::script, "'sha256-a'"}, {"/p.html", DigestKind::script, "'sha256-b'"}},
                   "default-src 'self'; script-src 'self' 'nonce-7' 'nonce-8' 'sha256-a' 'sha256-b'"},
        PolicyCase{"script_placeholders_take_the_first_nonces",
                   "default-src 'self'",
                   style_token + script_token + style_token,
                   {},
                   "default-src 'self'; script-src 'self' 'nonce-7'; style-src 'self' 'nonce-8' 'nonce-9'"}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

// Two style placeholders in one page get 41 and 42, in body order.
TEST(ComposePolicyNonces, EachOccurrenceIsReplacedByItsOwnNumber) {
  std::string page = "<style nonce=\"" + style_token + "\"></style><style nonce=\"" + style_token + "\"></style>";
  std::uint64_t next = 41;
  ASSERT_TRUE(compose_served_policy("default-src 'self'", page, {},
                                    [&]() -> std::optional<std::uint64_t> { return next++; }));
  EXPECT_EQ(page, "<style nonce=\"41\"></style><style nonce=\"42\"></style>");
}

// Eight draws from secure_random_u64 must all succeed and contain no repeat.
TEST(ComposePolicyNonces, SecureSourceGivesFreshNumbers) {
  std::vector<std::uint64_t> seen;
  for (int i = 0; i < 8; ++i) {
    const std::optional<std::uint64_t> n = secure_random_u64();
    ASSERT_TRUE(n.has_value());
    seen.push_back(*n);
  }
  // Sorting puts equal values side by side, so adjacent_find finds any duplicate.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

}  // namespace
}  // namespace vsi
