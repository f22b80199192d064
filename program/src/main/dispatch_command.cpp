/*
 * Routes a page's command call through a fixed table. The name picks an entry, and the entry's key
 * names the JSON argument to extract. The entry's function turns that text into an Answer, whose
 * resolved flag picks the resolve or reject callback that dispatch_command calls with the value.
 */
#include "main/dispatch_command.h"

#include <string>
#include <string_view>
#include <utility>

#include "installer/install_mod.h"
#include "main/command_arguments.h"

namespace vsi {
namespace {

struct Answer {
  bool resolved = false;
  nlohmann::json value;
};

Answer run_check_exe_exists(std::string path) {
  return {true, path_exists(path)};
}

Answer run_install_mod(std::string original_exe) {
  CommandResult result = install_mod(std::move(original_exe));
  return {result.success, std::move(result.text)};
}

struct Command {
  std::string_view name;
  std::string_view argument_key;
  Answer (*run)(std::string argument);
};

constexpr Command commands[] = {
    {"check_exe_exists", "path", run_check_exe_exists},
    {"install_mod", "originalExe", run_install_mod},
};

// string_view equality compares the lengths first, then the bytes.
const Command* find_command(std::string_view name) {
  for (const Command& command : commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

Answer answer_call(const CommandCall& call) {
  const Command* command = find_command(call.name);
  // An unknown name is rejected before the arguments are read; for example "foo" gives "command
  // foo not found".
  if (command == nullptr) return {false, "command " + call.name + " not found"};
  auto argument = extract_text_argument(call.arguments, command->argument_key, command->name);
  if (!argument) return {false, std::move(argument).error()};
  return command->run(std::move(argument).value());
}

}  // namespace

void dispatch_command(CommandCall call) {
  const Answer answer = answer_call(call);
  const auto& reply = answer.resolved ? call.resolve : call.reject;
  // An empty callback is skipped, and the call then gets no answer at all.
  if (reply) reply(answer.value);
}

}  // namespace vsi
