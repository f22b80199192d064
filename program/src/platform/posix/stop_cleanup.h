// The temporary files of a run that the process removes should it be asked
// to stop (SIGTERM, SIGINT or SIGHUP) before the run renamed or removed
// them; the process then ends by that signal as it would have. SIGKILL
// cannot be caught: the next run removes what such a stop left.
#pragma once

#include <string>

namespace vsi::posix {

// A run begins: for each of the three signals that the process leaves at
// its default (one it ignores, as under nohup, or handles itself stays so)
// a handler is installed that removes the run's files. Runs may overlap;
// the handlers stay until the last one has ended.
void begin_run_stop_cleanup();

// Ends a run: no file is removed on a stop any more, and once no run is
// left the signals get back what they had.
void end_run_stop_cleanup();

// Whether a run is under way.
bool run_under_way();

// The file at `path` (an absolute path) is removed on a stop from now on.
// Best effort: a path too long for the room kept for it, or a run that has
// made more files than that room holds, is not removed.
void remove_on_stop(const std::string& path);

// The file at `path` is not removed on a stop (it was renamed or removed).
// Returns only once no stop is removing it.
void keep_on_stop(const std::string& path);

}  // namespace vsi::posix
