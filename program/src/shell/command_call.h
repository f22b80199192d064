// The shell's record of one command call from the page.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace vsi {

struct CommandCall {
  std::string name;             // exactly as the page passed it
  nlohmann::json arguments;     // the page's object of named arguments
  std::string window_label;     // the calling window ("main")
  // The two reply operations; answering uses one of them, once.
  std::function<void(const nlohmann::json&)> resolve;
  std::function<void(const nlohmann::json&)> reject;
};

}  // namespace vsi
