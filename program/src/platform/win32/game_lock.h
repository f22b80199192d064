// The lock of one game across the processes (and threads) of every user:
// a named kernel mutex, named after the game's full path as the system
// compares paths, which the system abandons when the process ends.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace vsi::win32 {

// Waits until this thread owns the mutex of the game at `path`; one that
// an ended owner abandoned counts as owned. Fails with the system's error
// when the game cannot be opened or the mutex had.
IoResult<GameLock> lock_game(const std::string& path);

// Releases the mutex and closes its handle.
void unlock_game(GameLock lock);

}  // namespace vsi::win32
