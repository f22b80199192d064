/*
 * Serves a page request from the compiled tables. The request path becomes a key, and find_file
 * tries the fallbacks. An HTML hit is read as UTF-8 and gets a composed content security policy
 * with fresh nonces. Only then is the content type judged from the final body.
 */
#include "pages/serve_page.h"

#include <array>
#include <cstdio>

#include "pages/content_type.h"
#include "pages/page_lookup.h"
#include "pages/request_path.h"
#include "common/utf8_lossy.h"

namespace vsi {
namespace {

struct FoundFile {
  std::string key;
  std::string bytes;
};

std::optional<FoundFile> find_file(const PageTables& tables, const std::string& key) {
  const std::array<std::string, 4> candidates = {key, key + ".html", key + "/index.html", "/index.html"};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (std::optional<std::string> bytes = read_page_file(tables, candidates[i])) {
      return FoundFile{candidates[i], std::move(*bytes)};
    }
    // The note goes out once, after the key itself misses, even when a later candidate is found.
    if (i == 0) std::fprintf(stderr, "page file %s not found; trying %s.html\n", key.c_str(), key.c_str());
  }
  return std::nullopt;
}

}  // namespace

std::optional<PageResponse> serve_page_request(const PageTables& tables,
                                               std::string_view request_path,
                                               std::string_view origin,
                                               std::string_view policy,
                                               const NonceSource& nonce) {
  const std::string page_path = page_path_of_request(request_path);
  std::optional<FoundFile> file = find_file(tables, page_key(page_path));
  if (!file) return std::nullopt;

  PageResponse response;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  // HTML is judged by the found key, so a missing asset that falls back to "/index.html" is served
  // as HTML.
  if (file->key.ends_with(".html")) {
    response.body = utf8_lossy(file->bytes);
    if (!policy.empty()) {
      const std::vector<PageDigest> digests = page_digests(tables, file->key);
      std::optional<std::string> served_policy = compose_served_policy(policy, response.body, digests, nonce);
      if (!served_policy) return std::nullopt;
      response.headers.emplace_back("Content-Security-Policy", std::move(*served_policy));
    }
  } else {
    response.body = std::move(file->bytes);
  }
  // The type uses the request's page path, not the found key.
  response.content_type = content_type_of(response.body, page_path);
  return response;
}

}  // namespace vsi
