// Readable CommandResults in test failures.
#pragma once

#include <ostream>

#include "installer/command_result.h"

namespace vsi {

inline void PrintTo(const CommandResult& result, std::ostream* out) {
  *out << (result.success ? "success: \"" : "failure: \"") << result.text << "\"";
}

}  // namespace vsi
