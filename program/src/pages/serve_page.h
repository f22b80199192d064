// Answers a request under the application origin out of the page tables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/page_tables.h"

namespace vsi {

struct PageResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // Access-Control-Allow-Origin, Content-Security-Policy
  std::string body;
};

// A source of fresh nonces (cryptographically secure by default).
using NonceSource = std::function<std::uint64_t()>;
std::uint64_t secure_random_u64();

// `request_path` is the address's path under the origin, with any query and
// fragment ("/assets/bg.jpg?x#y"). `policy` is the configured content
// security policy (empty: none). Nothing when no file is found.
std::optional<PageResponse> serve_page_request(const PageTables& tables,
                                               std::string_view request_path,
                                               std::string_view origin,
                                               std::string_view policy,
                                               const NonceSource& nonce = secure_random_u64);

}  // namespace vsi
