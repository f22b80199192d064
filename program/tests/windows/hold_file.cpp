// Test helper: opens the file named by its argument for reading with no
// sharing at all, writes one byte to standard output once it holds it, and
// keeps it open until its standard input ends.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD moved = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "R", 1, &moved, nullptr);
  char byte;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &moved, nullptr) && moved > 0) {
  }
  CloseHandle(file);
  return 0;
}
