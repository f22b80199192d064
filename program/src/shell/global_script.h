// The script that the shell puts into the window's top document before the
// page's own script runs: the global object `window.__vsiShell` (see
// webview_shell.h) and the drag regions.
#pragma once

#include <string>
#include <string_view>

namespace vsi {

// `call_key` is the per-launch key that every call carries (see
// shell_message.h). `post_expression` is a JavaScript expression, evaluated
// once at document start, giving a function that posts one message text to
// the shell and returns a promise of the answer text; it is the backend's
// own part.
std::string shell_global_script(std::string_view call_key, std::string_view post_expression);

}  // namespace vsi
