// Random numbers from the operating system's cryptographically secure source.
#pragma once

#include <cstdint>
#include <optional>

namespace vsi {

// A fresh random 64-bit number: getrandom on Linux, BCryptGenRandom (the
// system-preferred generator) on Windows. Nothing when the source fails.
std::optional<std::uint64_t> secure_random_u64();

}  // namespace vsi
