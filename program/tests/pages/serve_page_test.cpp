// Serving requests out of the tables built from the fixture site (site/).
#include "pages/serve_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pages/nonce_placeholders.h"

namespace vsi {
namespace {

// The origin every response must echo in Access-Control-Allow-Origin.
constexpr std::string_view origin = "vsi://localhost";
// A configured policy with only default-src; its trailing ";" must not leave an empty directive in
// the served header.
constexpr std::string_view policy = "default-src 'self' 'unsafe-inline' 'unsafe-eval' asset: https://* http://*;";

// Returns the first header with exactly this name, or nullopt, so tests can tell an absent header
// from an empty one.
std::optional<std::string> header(const PageResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Yields first, first + 1 and so on, one per call. The lambda owns its counter by value, and
// mutable lets it advance between calls.
NonceSource counting_nonces(std::uint64_t first) {
  return [next = first]() mutable -> std::optional<std::uint64_t> { return next++; };
}

// One row of the parameterised request test.
struct RequestCase {
  std::string_view request;
  std::string_view marker;  // a text only the expected file holds
  std::string_view content_type;
  // True when the response must carry a Content-Security-Policy header.
  bool html;
};

// Fixture class for the rows given to INSTANTIATE_TEST_SUITE_P below.
class ServeFixtureSite : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ServeFixtureSite, AnswersWithFileTypeAndPolicy) {
  const RequestCase& c = GetParam();
  ::testing::internal::CaptureStderr();
  // Standard error is captured because lookups that miss their first key report there.
  const std::optional<PageResponse> response = serve_page_request(page_tables(), c.request, origin, policy);
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 200);
  // Finding the marker proves which embedded file was served, not just that something was.
  EXPECT_NE(response->body.find(c.marker), std::string::npos) << response->body;
  EXPECT_EQ(response->content_type, c.content_type);
  EXPECT_EQ(header(*response, "Access-Control-Allow-Origin"), std::string(origin));
  // Images, text, SVG and the .xyz file go out without the policy header.
  EXPECT_EQ(header(*response, "Content-Security-Policy").has_value(), c.html);
}

// Signature prefixes used as markers, since the image files hold no readable text.
constexpr std::string_view jpeg = "\xFF\xD8\xFF";
constexpr std::string_view png = "\x89PNG";

// Rows follow the lookup order: exact key, then key plus ".html", then key plus "/index.html", and
// otherwise the main page. "/ASSETS/PIC.JPG" shows keys are case-sensitive. "/about/../nonces"
// shows ".." never resolves to a sibling. "/assets/data.xyz" is typed text/html yet carries no
// policy, so the header does not follow the content type alone.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServeFixtureSite,
    ::testing::Values(
        // The page itself, by every name it has.
        RequestCase{"", "fixture index", "text/html", true},
        RequestCase{"/", "fixture index", "text/html", true},
        RequestCase{"/index.html", "fixture index", "text/html", true},
        RequestCase{"/index", "fixture index", "text/html", true},
        RequestCase{"/index.html?x=1#top", "fixture index", "text/html", true},
        // The ".html" and "/index.html" fallbacks.
        RequestCase{"/nonces", "fixture nonces", "text/html", true},
        RequestCase{"/about", "fixture about", "text/html", true},
        RequestCase{"/about/", "fixture about", "text/html", true},
        // A folder with neither fallback gets the page.
        RequestCase{"/assets", "fixture index", "text/html", true},
        // Query, fragment, encoded separators and dropped segments.
        RequestCase{"/assets/pic.jpg?v=2#frag", jpeg, "image/jpeg", false},
        RequestCase{"/assets/pic.jpg#a?b", jpeg, "image/jpeg", false},
        RequestCase{"/assets%2Fpic.jpg", jpeg, "image/jpeg", false},
        RequestCase{"/assets%2fpic%2Ejpg", jpeg, "image/jpeg", false},
        RequestCase{"/assets\\pic.jpg", jpeg, "image/jpeg", false},
        RequestCase{"/assets%5Cpic.jpg", jpeg, "image/jpeg", false},
        RequestCase{"//assets/./pic.jpg/", jpeg, "image/jpeg", false},
        RequestCase{"/assets/pic.png", png, "image/png", false},
        // Case matters; a missing file gets the page, typed by its bytes.
        RequestCase{"/ASSETS/PIC.JPG", "fixture index", "text/html", true},
        RequestCase{"/missing.png", "fixture index", "text/html", true},
        RequestCase{"/assets/missing.css", "fixture index", "text/html", true},
        // ".." is kept as a segment, so it never climbs out of the table.
        RequestCase{"/assets/../index.html", "fixture index", "text/html", true},
        RequestCase{"/about/../nonces", "fixture index", "text/html", true},
        // Invalid UTF-8 in the path; a hidden file is not embedded.
        RequestCase{"/%E0%A4", "fixture index", "text/html", true},
        RequestCase{"/.hidden", "fixture index", "text/html", true},
        // Types by extension where the bytes tell nothing, or for SVG.
        RequestCase{"/assets/notes.txt", "fixture notes", "text/plain", false},
        RequestCase{"/assets/data.xyz", "fixture data", "text/html", false},
        RequestCase{"/assets/drawing.svg", "fixture drawing", "image/svg+xml", false}));

// 77 is the fixture PNG's length; equality shows the bytes are neither added to nor re-encoded.
TEST(ServePage, ImagesAreServedByteForByte) {
  const std::optional<PageResponse> response = serve_page_request(page_tables(), "/assets/pic.png", origin, policy);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->body.size(), 77u);  // the fixture file's size
}

// The expected text holds two U+FFFD, so the fixture's invalid bytes were replaced rather than
// passed through or dropped.
TEST(ServePage, InvalidUtf8InHtmlBecomesReplacementCharacters) {
  const std::optional<PageResponse> response = serve_page_request(page_tables(), "/invalid.html", origin, policy);
  ASSERT_TRUE(response.has_value());
  EXPECT_NE(response->body.find("fixture invalid \xEF\xBF\xBD\xEF\xBF\xBD bytes"), std::string::npos);
}

// "/index" misses its exact key and is found as "/index.html". The report names the requested key,
// followed by a space, and the key that matched. A first-time hit writes nothing.
TEST(ServePage, MissOfTheFirstLookupIsReportedOnStandardError) {
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(serve_page_request(page_tables(), "/index", origin, policy).has_value());
  const std::string missed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(missed.find("/index "), std::string::npos) << missed;
  EXPECT_NE(missed.find("/index.html"), std::string::npos) << missed;

  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(serve_page_request(page_tables(), "/index.html", origin, policy).has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The decimal digits that follow the first `prefix` at or after `from`.
std::string digits_after(std::string_view text, std::string_view prefix, std::string_view from = "") {
  // An empty from matches at 0, so by default the search starts at the beginning; a missing from
  // or prefix gives "".
  const std::size_t start = text.find(from);
  if (start == std::string_view::npos) return "";
  std::size_t at = text.find(prefix, start);
  if (at == std::string_view::npos) return "";
  at += prefix.size();
  // end is npos when the digits run to the end of the text, and substr then takes the rest; a
  // non-digit right after the prefix gives "".
  const std::size_t end = text.find_first_not_of("0123456789", at);
  return std::string(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

// The style element's nonce attribute and the nonce in style-src.
struct ServedNonce {
  std::string in_page;
  std::string in_policy;
};

// The policy nonce is searched only after "style-src ", so a nonce in script-src is not picked up.
// A missing header gives "" through value_or.
ServedNonce served_style_nonce(const PageResponse& response) {
  const std::string csp = header(response, "Content-Security-Policy").value_or("");
  return {digits_after(response.body, "<style nonce=\""), digits_after(csp, "'nonce-", "style-src ")};
}

// Two servings of the same page with the default nonce source must get different nonces. Each
// serving's page nonce must equal its policy nonce, and no placeholder may be left in the body.
TEST(ServePage, EveryServingHasItsOwnStyleNonceInPageAndPolicy) {
  const std::optional<PageResponse> first = serve_page_request(page_tables(), "/index.html", origin, policy);
  const std::optional<PageResponse> second = serve_page_request(page_tables(), "/index.html", origin, policy);
  ASSERT_TRUE(first && second);
  const ServedNonce a = served_style_nonce(*first);
  const ServedNonce b = served_style_nonce(*second);
  ASSERT_FALSE(a.in_page.empty());
  EXPECT_EQ(a.in_page, a.in_policy);
  EXPECT_EQ(b.in_page, b.in_policy);
  EXPECT_NE(a.in_page, b.in_page);
  EXPECT_EQ(first->body.find(style_nonce_placeholder), std::string::npos);
}

// The expected header shows that script-src and style-src both copy the default-src sources. The
// page's digest follows in script-src and the nonce in style-src. counting_nonces starts at the
// largest uint64, so all twenty digits must print.
TEST(ServePage, PagePolicyHoldsDefaultSourcesTheDigestAndTheNonce) {
  const std::optional<PageResponse> response =
      serve_page_request(page_tables(), "/", origin, policy, counting_nonces(18446744073709551615u));
  ASSERT_TRUE(response.has_value());
  // Copies the digests into a vector to size and index them; the first belongs to index.html's
  // script.
  const std::vector<PageDigest> digests(page_tables().digests.begin(), page_tables().digests.end());
  ASSERT_EQ(digests.size(), 3u);  // index.html's script and nonces.html's two
  ASSERT_EQ(digests[0].page_path, "/index.html");
  const std::string sources = "'self' 'unsafe-inline' 'unsafe-eval' asset: https://* http://*";
  EXPECT_EQ(header(*response, "Content-Security-Policy"),
            "default-src " + sources + "; script-src " + sources + " " + std::string(digests[0].source) +
                "; style-src " + sources + " 'nonce-18446744073709551615'");
  EXPECT_NE(response->body.find("<style nonce=\"18446744073709551615\">"), std::string::npos);
}

// Counting from 1, the page's two script placeholders take 1 and 2, ahead of its digests in
// script-src. The two style placeholders then take 3 and 4.
TEST(ServePage, EveryPlaceholderOccurrenceGetsItsOwnNonceInOrder) {
  const std::optional<PageResponse> response =
      serve_page_request(page_tables(), "/nonces.html", origin, policy, counting_nonces(1));
  ASSERT_TRUE(response.has_value());
  const std::string csp = header(*response, "Content-Security-Policy").value_or("");
  EXPECT_NE(csp.find("http://* 'nonce-1' 'nonce-2' 'sha256-"), std::string::npos) << csp;
  EXPECT_NE(csp.find("style-src 'self' 'unsafe-inline' 'unsafe-eval' asset: https://* http://* 'nonce-3' 'nonce-4'"),
            std::string::npos)
      << csp;
  EXPECT_NE(response->body.find("<script nonce=\"2\">console.log(\"second\")"), std::string::npos);
  EXPECT_NE(response->body.find("<style nonce=\"4\">b {"), std::string::npos);
}

// An empty configured policy means no header and no nonce substitution, so the style placeholder
// stays in the body.
TEST(ServePage, WithoutPolicyThePageGoesOutUnchanged) {
  const std::optional<PageResponse> response = serve_page_request(page_tables(), "/", origin, "");
  ASSERT_TRUE(response.has_value());
  EXPECT_FALSE(header(*response, "Content-Security-Policy").has_value());
  EXPECT_NE(response->body.find(style_nonce_placeholder), std::string::npos);
}

// A nonce source that yields nullopt makes a page with placeholders unservable instead of served
// with placeholders left in.
TEST(ServePage, NoResponseWhenNoNonceCanBeHad) {
  const NonceSource failing = []() -> std::optional<std::uint64_t> { return std::nullopt; };
  EXPECT_FALSE(serve_page_request(page_tables(), "/", origin, policy, failing).has_value());
  // A page without placeholders needs no nonce.
  EXPECT_TRUE(serve_page_request(page_tables(), "/about", origin, policy, failing).has_value());
}

// Tables over the fixture's streams, for the failing lookups.
const PageFile& fixture_file(std::string_view key) {
  // Linear search by exact key; throwing makes a missing fixture fail the test instead of
  // returning a reference to nothing.
  for (const PageFile& file : page_tables().files) {
    if (file.path == key) return file;
  }
  throw std::runtime_error("no fixture file " + std::string(key));
}

// Three bad streams: the first half of a good one, a good one plus one extra byte, and arbitrary
// bytes. Under "/a" and "/index.html" each must count as absent. "/a" therefore falls through to
// "/a.html" and shows the about page. "/b", whose main page is bad too, gets no response at all.
TEST(ServePage, StreamThatDoesNotDecompressCountsAsNoFile) {
  const std::span<const std::uint8_t> good = fixture_file("/about/index.html").brotli;
  const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<std::uint8_t> trailing(good.begin(), good.end());
  trailing.push_back(0);
  const std::vector<std::uint8_t> garbage = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12};
  for (const std::vector<std::uint8_t>& bad : {truncated, trailing, garbage}) {
    const std::vector<PageFile> files = {{"/a", bad}, {"/a.html", good}, {"/index.html", bad}};
    // The fields are the files, the per-page digests and the every-page digests, in that order.
    const PageTables tables{files, {}, {}};
    ::testing::internal::CaptureStderr();
    const std::optional<PageResponse> response = serve_page_request(tables, "/a", origin, policy);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(response.has_value());
    EXPECT_NE(response->body.find("fixture about"), std::string::npos);
    // Nothing at all to serve: no response.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(serve_page_request(tables, "/b", origin, policy).has_value());
    ::testing::internal::GetCapturedStderr();
  }
}

// The every-page digest comes first in script-src and the page's own script digest next. A digest
// for another path is left out, and style digests go only to style-src. The about page has no
// placeholders, so no nonce appears.
TEST(ServePage, EveryPageDigestsComeBeforeThePagesOwn) {
  const std::vector<PageFile> files = {fixture_file("/about/index.html")};
  const std::vector<PageDigest> own = {{"/about/index.html", DigestKind::script, "'sha256-own'"},
                                       {"/other.html", DigestKind::script, "'sha256-other'"},
                                       {"/about/index.html", DigestKind::style, "'sha256-style'"}};
  const std::vector<PageDigest> every = {{"", DigestKind::script, "'sha256-every'"}};
  const PageTables tables{files, own, every};
  ::testing::internal::CaptureStderr();
  const std::optional<PageResponse> response = serve_page_request(tables, "/about", origin, "default-src 'self'");
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(header(*response, "Content-Security-Policy"),
            "default-src 'self'; script-src 'self' 'sha256-every' 'sha256-own'; style-src 'self' 'sha256-style'");
}

}  // namespace
}  // namespace vsi
