/*
 * Records the page's command calls so the driver can list and answer them later. record_call gives
 * each call the next id and stores its resolve and reject callbacks. If a held answer is waiting
 * for that command name, the call is answered at once after the hold. answer_call settles a
 * recorded call at most once and marks it, and list_calls can then leave it out of the pending
 * list.
 */
#include "page_calls.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace vsi::page_test {

void record_call(PageCalls& record, CommandCall call) {
  // Ids start at next_id, which is 1 by default, and rise by one per call, so they are never
  // reused.
  const int id = record.next_id++;
  record.calls.push_back(RecordedCall{id, std::move(call.name), std::move(call.arguments), std::move(call.resolve),
                                      std::move(call.reject), false});
  // The name is read from the stored record because `call.name` has already been moved out.
  const std::string& name = record.calls.back().name;
  const auto held = std::find_if(record.held.begin(), record.held.end(),
                                 [&name](const HeldAnswer& answer) { return answer.name == name; });
  if (held == record.held.end()) return;
  // A held answer is used once. It is removed before use, so a later call with the same name waits
  // for the driver.
  HeldAnswer answer = std::move(*held);
  record.held.erase(held);
  if (answer.on_arrival) answer.on_arrival();
  // The sleep holds the calling thread for hold_ms before answering.
  std::this_thread::sleep_for(std::chrono::milliseconds(answer.hold_ms));
  answer_call(record, id, answer.ok, answer.value);
}

nlohmann::json list_calls(const PageCalls& record, bool pending_only) {
  nlohmann::json list = nlohmann::json::array();
  for (const RecordedCall& call : record.calls) {
    if (pending_only && call.answered) continue;
    list.push_back({{"id", call.id}, {"name", call.name}, {"args", call.arguments}});
  }
  return list;
}

bool answer_call(PageCalls& record, int id, bool ok, const nlohmann::json& value) {
  for (RecordedCall& call : record.calls) {
    // Already answered calls are skipped, so a second answer to the same id returns false.
    if (call.id != id || call.answered) continue;
    call.answered = true;
    (ok ? call.resolve : call.reject)(value);
    return true;
  }
  return false;
}

}  // namespace vsi::page_test
