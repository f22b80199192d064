// Answers a request under the application origin out of the page tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/page_tables.h"
#include "pages/served_policy.h"
#include "platform/secure_random.h"

namespace vsi {

struct PageResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // Access-Control-Allow-Origin, Content-Security-Policy
  std::string body;
};

// `request_path` is the address's path under the origin, with any query and
// fragment ("/assets/bg.jpg?x#y"). `origin` is the application origin (the
// value of "Access-Control-Allow-Origin"). `policy` is the configured
// content security policy (empty: none, and HTML pages go out unchanged).
//
// The file is the first found of the key, the key + ".html", the key +
// "/index.html" and "/index.html"; when the key itself finds nothing a line
// saying so goes to standard error. Nothing when no file is found, or when
// an HTML page needs a nonce and `nonce` gives none: the request then gets
// no response.
std::optional<PageResponse> serve_page_request(const PageTables& tables,
                                               std::string_view request_path,
                                               std::string_view origin,
                                               std::string_view policy,
                                               const NonceSource& nonce = secure_random_u64);

}  // namespace vsi
