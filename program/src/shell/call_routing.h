// What every backend does with a call that the page posted: the per-launch
// key that calls must carry, and the routing of one posted message to the
// command handler or to the backend's own facilities, answered once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "shell/shell_message.h"
#include "shell/webview_shell.h"

namespace vsi {

// Answers one call of the page; the backend makes sure that the first
// answer counts and later ones are dropped.
struct CallReply {
  std::function<void(const nlohmann::json&)> resolve;
  std::function<void(const nlohmann::json&)> reject;
};

using FacilityHandler = std::function<void(const ShellMessage&, const CallReply&)>;

// 128 random bits from the system, in hexadecimal.
Result<std::string, std::string> make_call_key();

// Parses `text` and checks its key (a refused message is rejected with the
// reason and reaches no handler); a command call goes to `handler` as the
// call of the window `window_label`, a shell call to `facility`. Nothing
// thrown by either leaves: it becomes the call's rejection.
void route_call(std::string_view text, std::string_view call_key, const std::string& window_label,
                const CommandHandler& handler, const FacilityHandler& facility, const CallReply& reply);

}  // namespace vsi
