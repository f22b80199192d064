// What the build step made of the fixture site (site/) and the icon file.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <string>

#include "pages/brotli_stream.h"
#include "pages/page_tables.h"
#include "pages/serve_page.h"

namespace vsi {
namespace {

std::string base64_sha256(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::array<unsigned char, 64> out{};
  const int length = EVP_EncodeBlock(out.data(), digest.data(), static_cast<int>(size));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
}

// Collects every table key in table order, so the final comparison checks both which files were
// embedded and the order the table holds them in; any extra or hidden file fails it.
TEST(EmbeddedSite, EveryFileUnderItsKeyAsOneBrotliStreamWithA22BitWindow) {
  std::vector<std::string_view> keys;
  for (const PageFile& file : page_tables().files) {
    keys.push_back(file.path);
    ASSERT_FALSE(file.brotli.empty());
    // WBITS: a set first bit, then 5 in the next three bits, declares 22.
    EXPECT_EQ(file.brotli[0] & 0x0F, 0x0B) << file.path;
    // Each stream must decompress on its own, as one complete brotli stream.
    EXPECT_TRUE(brotli_decompress(file.brotli).has_value()) << file.path;
  }
  const std::vector<std::string_view> expected = {
      "/about/index.html", "/assets/data.xyz", "/assets/drawing.svg", "/assets/notes.txt", "/assets/pic.jpg",
      "/assets/pic.png",   "/index.html",      "/invalid.html",       "/nonces.html"};
  EXPECT_EQ(keys, expected);
  // The fixture site declares no page-wide digests, so the every_page table stays empty.
  EXPECT_TRUE(page_tables().every_page.empty());
}

TEST(EmbeddedSite, ServedScriptDigestIsTheSha256OfTheServedScript) {
  const std::optional<PageResponse> response =
      serve_page_request(page_tables(), "/", "vsi://localhost", "default-src 'self'");
  ASSERT_TRUE(response.has_value());
  const std::string& page = response->body;
  // start skips the eight characters of the opening tag, so the substring below is the script text
  // alone.
  const std::size_t start = page.find("<script>") + 8;
  const std::size_t end = page.find("</script>");
  ASSERT_LT(start, end);
  std::string csp;
  for (const auto& [name, value] : response->headers) {
    if (name == "Content-Security-Policy") csp = value;
  }
  // The quoted source is "'sha256-" (8 characters), 44 Base64 characters and a closing quote: 53
  // in all, which the next check pins.
  const std::string source = "'sha256-" + base64_sha256(page.substr(start, end - start)) + "'";
  EXPECT_EQ(source.size(), 53u);
  // Searching with the leading "; " shows script-src is not the first directive and that 'self'
  // comes right before the digest.
  EXPECT_NE(csp.find("; script-src 'self' " + source + "; "), std::string::npos) << csp;
  // The digest joins script-src only, the nonce style-src only, and
  // 'self' stands once in each directive.
  EXPECT_EQ(csp.find(source), csp.rfind(source));
  EXPECT_EQ(csp.find("'nonce-"), csp.rfind("'nonce-"));
  EXPECT_GT(csp.find("'nonce-"), csp.find("; style-src 'self' "));
  // Walks the directives: each pass takes the text up to the next "; " (or to the end), then steps
  // past the two separator characters; npos ends the loop after the last directive.
  std::size_t directive = 0;
  while (directive != std::string::npos) {
    const std::size_t next = csp.find("; ", directive);
    const std::string text = csp.substr(directive, next == std::string::npos ? next : next - directive);
    EXPECT_EQ(text.find("'self'"), text.rfind("'self'")) << text;
    EXPECT_NE(text.find("'self'"), std::string::npos) << text;
    directive = next == std::string::npos ? next : next + 2;
  }
}

TEST(EmbeddedSite, WindowIconIs32By32OpaqueRgba) {
  const std::span<const std::uint8_t> rgba = window_icon_rgba();
  // 32 × 32 pixels × 4 bytes gives 4096; the loop reads alpha as every fourth byte, starting at
  // index 3.
  ASSERT_EQ(rgba.size(), 4096u);
  for (std::size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 0xFF) << "pixel " << i / 4;
}

}  // namespace
}  // namespace vsi
