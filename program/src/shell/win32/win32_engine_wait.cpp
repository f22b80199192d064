// Waiting for the engine's answer to one call: the window's messages go on
// meanwhile (the engine's answers arrive through them), and a runtime that
// never answers ends the wait at the time limit instead of leaving a hidden
// process for ever.
#include <windows.h>

#include <string>

#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {

Status<std::string> await_engine(const std::string& what, HRESULT started, const EngineAnswer& answer) {
  // A call that fails at once may or may not have told the handler.
  if (FAILED(started) && !answer.done) return fail(what + ": " + win32::hresult_text(started));
  const ULONGLONG deadline = GetTickCount64() + engine_answer_limit_ms;
  MSG message;
  while (!answer.done) {
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends the program
        return fail(what + ": the window's messages ended first");
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
      continue;
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) {
      return fail(what + ": the web engine gave no answer within " + std::to_string(engine_answer_limit_ms / 1000) +
                  " s");
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  if (FAILED(answer.result)) return fail(what + ": " + win32::hresult_text(answer.result));
  return Ok{};
}

}  // namespace vsi
