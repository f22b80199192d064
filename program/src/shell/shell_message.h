// The shell's call channel between the injected script and the program: the
// message the script posts for each call, and the envelope of the answer.
//
// A message is the JSON text
//   {"key": K, "kind": "command", "name": N, "args": A}   a page command
//   {"key": K, "kind": "shell",   "name": N, "args": A}   a shell facility
// where K is the per-launch call key. An answer is the JSON text
//   {"ok": true, "value": V}  or  {"ok": false, "error": E}
// which the injected script turns into resolve(V) or reject(E).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace vsi {

enum class MessageKind { command, shell };

struct ShellMessage {
  MessageKind kind = MessageKind::command;
  std::string name;
  nlohmann::json args;  // whatever the page passed (null when absent)
};

// Parses one posted message and checks its call key. A message that is not
// such an object, or whose key differs from `call_key`, is refused with a
// description; it must not reach any handler. Never throws.
Result<ShellMessage, std::string> parse_shell_message(std::string_view text, std::string_view call_key);

// The answer envelopes, as JSON text (invalid UTF-8 in a string becomes
// U+FFFD rather than failing).
std::string resolve_envelope(const nlohmann::json& value);
std::string reject_envelope(const nlohmann::json& error);

}  // namespace vsi
