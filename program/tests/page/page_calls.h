// The test host's record of the page's command calls: every call is kept,
// and none is answered until the driver script says how.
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

struct PageCalls {
  std::vector<RecordedCall> calls;
  int next_id = 1;
};

void record_call(PageCalls& record, CommandCall call);

// [{id, name, args}] of every call, or of the unanswered ones only.
nlohmann::json list_calls(const PageCalls& record, bool pending_only);

// Answers call `id` once: resolved with `value` when `ok`, else rejected.
// False when there is no such unanswered call.
bool answer_call(PageCalls& record, int id, bool ok, const nlohmann::json& value);

}  // namespace vsi::page_test
