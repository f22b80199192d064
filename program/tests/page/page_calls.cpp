#include "page_calls.h"

#include <utility>

namespace vsi::page_test {

void record_call(PageCalls& record, CommandCall call) {
  record.calls.push_back(RecordedCall{record.next_id++, std::move(call.name), std::move(call.arguments),
                                      std::move(call.resolve), std::move(call.reject), false});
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
    if (call.id != id || call.answered) continue;
    call.answered = true;
    (ok ? call.resolve : call.reject)(value);
    return true;
  }
  return false;
}

}  // namespace vsi::page_test
