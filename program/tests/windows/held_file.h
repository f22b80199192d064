// A file held open by another process (vsi_hold_file.exe, built beside the
// test) for reading, with no sharing at all, as a running game holds its
// executable.
#pragma once

#include <windows.h>

#include <string>

namespace vsi::test {

class HeldByAnotherProcess {
 public:
  explicit HeldByAnotherProcess(const std::string& path);
  HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
  HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;
  // Lets the helper go and waits for it to end.
  ~HeldByAnotherProcess();

  // True once the helper has opened the file.
  bool holding() const { return holding_; }

 private:
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  HANDLE process_ = nullptr;
  bool holding_ = false;
};

}  // namespace vsi::test
