/*
 * Parses the JSON call a page posts, admitting it only when its call key matches, and wraps
 * answers in the ok/value or ok/error envelopes the injected script reads back.
 */
#include "shell/shell_message.h"

#include <cstddef>

namespace vsi {
namespace {

// Compares without stopping at the first difference, so that the time taken
// tells nothing about how much of a guess was right.
bool same_key(std::string_view a, std::string_view b) {
  // Only the length ends the comparison early; keys of equal length always walk every byte.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

std::string envelope_text(const nlohmann::json& envelope) {
  return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Result<ShellMessage, std::string> parse_shell_message(std::string_view text, std::string_view call_key) {
  // Without exceptions, text that is not JSON parses to a discarded value, which the object test
  // below refuses.
  const nlohmann::json message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return fail(std::string("the call is not a JSON object"));

  const auto key = message.find("key");
  // An empty call key refuses every message, and the key is checked before kind and name, so any
  // message without the right key gets this same refusal.
  if (call_key.empty() || key == message.end() || !key->is_string() ||
      !same_key(key->get_ref<const std::string&>(), call_key)) {
    return fail(std::string("the call does not carry this window's call key"));
  }

  const auto kind = message.find("kind");
  const auto name = message.find("name");
  if (kind == message.end() || !kind->is_string() || name == message.end() || !name->is_string()) {
    return fail(std::string("the call has no kind or no name"));
  }
  ShellMessage parsed;
  const std::string& kind_text = kind->get_ref<const std::string&>();
  if (kind_text == "command") {
    parsed.kind = MessageKind::command;
  } else if (kind_text == "shell") {
    parsed.kind = MessageKind::shell;
  } else {
    return fail("unknown kind of call: " + kind_text);
  }
  parsed.name = name->get_ref<const std::string&>();
  const auto args = message.find("args");
  // Without "args", parsed.args stays a JSON null.
  if (args != message.end()) parsed.args = *args;
  return parsed;
}

std::string resolve_envelope(const nlohmann::json& value) {
  // resolve_envelope(3) gives {"ok":true,"value":3}, compact, with no spaces.
  return envelope_text({{"ok", true}, {"value", value}});
}

std::string reject_envelope(const nlohmann::json& error) {
  return envelope_text({{"ok", false}, {"error", error}});
}

}  // namespace vsi
