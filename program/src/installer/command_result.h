// What a command hands back to the command bridge.
#pragma once

#include <string>

namespace vsi {

struct CommandResult {
  bool success = false;
  std::string text;

  static CommandResult ok(std::string text) { return {true, std::move(text)}; }
  static CommandResult failure(std::string text) { return {false, std::move(text)}; }
  friend bool operator==(const CommandResult&, const CommandResult&) = default;
};

}  // namespace vsi
