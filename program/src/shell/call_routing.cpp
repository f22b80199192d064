/*
 * Makes the per-launch call key from two 64-bit system random values and routes each posted
 * message. The message is parsed and its key checked by parse_shell_message, then it goes either
 * to the facility handler or, as a CommandCall carrying the reply callbacks, to the command
 * handler.
 */
#include "shell/call_routing.h"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/secure_random.h"

namespace vsi {

Result<std::string, std::string> make_call_key() {
  std::string key;
  for (int i = 0; i < 2; ++i) {
    const auto bits = secure_random_u64();
    if (!bits) return fail(std::string("no random bytes could be had from the system"));
    char hex[17];
    // The %016 format pads each half with leading zeros, so the key is always 32 hex digits.
    std::snprintf(hex, sizeof hex, "%016" PRIx64, *bits);
    key += hex;
  }
  return key;
}

void route_call(std::string_view text, std::string_view call_key, const std::string& window_label,
                const CommandHandler& handler, const FacilityHandler& facility, const CallReply& reply) {
  try {
    auto message = parse_shell_message(text, call_key);
    if (!message) {
      reply.reject(message.error());
      return;
    }
    if (message->kind == MessageKind::shell) {
      facility(*message, reply);
      return;
    }
    CommandCall call;
    call.name = std::move(message->name);
    call.arguments = std::move(message->args);
    call.window_label = window_label;
    // The call holds its own copies of the reply functions, so the handler may answer after
    // route_call returns.
    call.resolve = reply.resolve;
    call.reject = reply.reject;
    handler(std::move(call));
  } catch (const std::exception& error) {
    reply.reject(std::string("the call failed inside the shell: ") + error.what());
  } catch (...) {
    reply.reject("the call failed inside the shell");
  }
}

}  // namespace vsi
