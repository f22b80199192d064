// Runs a function in a forked child process and takes the text it answers,
// within a time limit: for calls that must not hang (POSIX).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vsi::test {

// The text `work` returned in the child; nothing when the child did not
// answer within `limit` (it is then killed) or ended without answering.
std::optional<std::string> answer_in_child(const std::function<std::string()>& work,
                                           std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace vsi::test
