/*
 * Starts vsi_hold_file.exe from the test executable's own folder with the path as a UTF-16
 * argument, then blocks until the helper writes one byte on a pipe, counting the file as held only
 * if that byte is 'R'. The destructor ends the helper's input first, then waits for it.
 */
#include "held_file.h"

#include <vector>

#include "platform/win32/wide_path.h"

namespace vsi::test {

HeldByAnotherProcess::HeldByAnotherProcess(const std::string& path) {
  std::vector<wchar_t> self(32768);
  DWORD units = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  std::wstring helper(self.data(), units);
  // Keeps everything through the last backslash; with no backslash, npos + 1 wraps to 0 and only
  // the helper name remains.
  helper = helper.substr(0, helper.find_last_of(L'\\') + 1) + L"vsi_hold_file.exe";
  std::wstring command = L"\"" + helper + L"\" \"" + win32::utf8_to_utf16(path).value() + L"\"";

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE child_in = nullptr, child_out = nullptr;
  if (!CreatePipe(&child_in, &input_, &inherit, 0)) return;
  if (!CreatePipe(&output_, &child_out, &inherit, 0)) {
    CloseHandle(child_in);
    return;
  }
  // Only the child's pipe ends may be inherited; otherwise the child would own a write end of its
  // own input, and closing input_ would never end it.
  SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(helper.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    process_ = process.hProcess;
    CloseHandle(process.hThread);
  }
  // Dropping the parent's copies of the child's ends lets ReadFile fail instead of hanging if the
  // helper exits without writing.
  CloseHandle(child_in);
  CloseHandle(child_out);
  char ready = 0;
  DWORD got = 0;
  holding_ = process_ != nullptr && ReadFile(output_, &ready, 1, &got, nullptr) && got == 1 && ready == 'R';
}

HeldByAnotherProcess::~HeldByAnotherProcess() {
  if (input_) CloseHandle(input_);  // the helper's input ends: it lets go and exits
  if (process_) {
    // Waits at most ten seconds before closing the process handle regardless.
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
  }
  if (output_) CloseHandle(output_);
}

}  // namespace vsi::test
