/*
 * Draws 64 random bits from the operating system: the system-preferred generator on Windows,
 * getrandom elsewhere. It gives nothing when the source fails.
 */
#include "pages/secure_random.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#include <bcrypt.h>
#else
#include <cerrno>
#include <sys/random.h>
#endif

namespace vsi {

std::optional<std::uint64_t> secure_random_u64() {
  std::uint64_t value = 0;
#if defined(_WIN32)
  const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) return std::nullopt;
#else
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t filled = 0;
  while (filled < sizeof value) {
    const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
    if (got < 0) {
      // A call cut short by a signal is retried, and a short read continues after the bytes
      // already filled.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(got);
  }
#endif
  return value;
}

}  // namespace vsi
