// The system's message text for an errno value.
#include <cstring>
#include <string>

#include "platform/file_error.h"

namespace vsi {
namespace {

// strerror_r comes in two flavours; both end up as a text here.
[[maybe_unused]] std::string message_from(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}
[[maybe_unused]] std::string message_from(const char* result, const char*) {
  return result ? std::string(result) : std::string();
}

bool is_trailing_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string os_message_text(std::int32_t code) {
  char buffer[256] = {};
  std::string text = message_from(strerror_r(code, buffer, sizeof buffer), buffer);
  if (text.empty()) text = "Unknown error " + std::to_string(code);
  while (!text.empty() && is_trailing_space(text.back())) text.pop_back();
  return text;
}

}  // namespace vsi
