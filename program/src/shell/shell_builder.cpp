/*
 * Gives a new builder a handler that rejects every call, lets the caller swap that handler, and
 * checks a build input before any backend builds, returning the first failed check's description.
 */
#include <string>
#include <utility>

#include "shell/shell_build_check.h"
#include "shell/webview_shell.h"

namespace vsi {

ShellBuilder shell_builder() {
  ShellBuilder builder;
  builder.handler = [](CommandCall call) {
    // A call without a reject callback is dropped silently.
    if (call.reject) call.reject("no command handler is registered for command " + call.name);
  };
  return builder;
}

ShellBuilder& register_handler(ShellBuilder& builder, CommandHandler handler) {
  builder.handler = std::move(handler);
  return builder;
}

Status<std::string> check_build_input(const ShellBuildInput& input) {
  // Zero windows fail here as well as two or more.
  if (input.settings.windows.size() != 1) {
    return fail("the shell makes exactly one window, the settings hold " +
                std::to_string(input.settings.windows.size()));
  }
  const WindowSettings& window = input.settings.windows.front();
  if (window.label.empty()) return fail(std::string("the window has no label"));
  for (const char c : window.label) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '/' || c == ':' || c == '_';
    if (!allowed) return fail("the window label \"" + window.label + "\" holds a character other than a-z, A-Z, 0-9, -, /, : and _");
  }
  if (window.url.find("://") != std::string::npos) {
    return fail("the window's page \"" + window.url + "\" is not a path under the application origin");
  }
  // Refuses an empty identifier, any slash, and a leading dot, which covers "." and "..".
  if (input.settings.identifier.empty() || input.settings.identifier.find('/') != std::string::npos ||
      input.settings.identifier.front() == '.') {
    return fail("the application identifier \"" + input.settings.identifier + "\" cannot name a folder");
  }
  if (input.pages == nullptr) return fail(std::string("no page tables were given"));
  const WindowIcon& icon = input.window_icon;
  // An empty pixel span means no icon; otherwise a 16 × 16 icon needs exactly 1024 bytes, and the
  // sides are widened to size_t before multiplying.
  if (!icon.rgba.empty() &&
      (icon.width <= 0 || icon.height <= 0 ||
       icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4)) {
    return fail("the window icon is not " + std::to_string(icon.width) + " x " + std::to_string(icon.height) +
                " RGBA pixels");
  }
  return Ok{};
}

}  // namespace vsi
