// The test host's record of the page's command calls: every call is kept,
// and none is answered until the driver script says how, unless an answer
// was held ready for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/command_call.h"

namespace vsi::page_test {

struct RecordedCall {
  int id = 0;
  std::string name;
  nlohmann::json arguments;
  std::function<void(const nlohmann::json&)> resolve;
  std::function<void(const nlohmann::json&)> reject;
  bool answered = false;
};

// An answer given inside the call's own dispatch, as the real commands
// answer: the host's event loop serves nothing from the call's arrival
// until the answer, `hold_ms` later.
struct HeldAnswer {
  std::string name;               // the command it answers, once
  bool ok = true;
  nlohmann::json value;
  int hold_ms = 0;
  std::function<void()> on_arrival;  // run first, while the loop is held
};

struct PageCalls {
  std::vector<RecordedCall> calls;
  std::vector<HeldAnswer> held;  // each used by the first call of its name
  int next_id = 1;
};

void record_call(PageCalls& record, CommandCall call);

// [{id, name, args}] of every call, or of the unanswered ones only.
nlohmann::json list_calls(const PageCalls& record, bool pending_only);

// Answers call `id` once: resolved with `value` when `ok`, else rejected.
// False when there is no such unanswered call.
bool answer_call(PageCalls& record, int id, bool ok, const nlohmann::json& value);

}  // namespace vsi::page_test
