/*
 * Fills 64 bits from the system's preferred generator through BCryptGenRandom, which is taken from
 * the system folder on the first call only.
 */
#include "platform/secure_random.h"

#include <windows.h>
#include <bcrypt.h>

#include "platform/win32/system_library.h"

namespace vsi {

std::optional<std::uint64_t> secure_random_u64() {
  static const auto generate = win32::system_function<decltype(&BCryptGenRandom)>(L"bcrypt.dll", "BCryptGenRandom");
  if (generate == nullptr) return std::nullopt;
  std::uint64_t value = 0;
  const NTSTATUS status =
      generate(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  // A negative NTSTATUS marks failure; any other status counts as success.
  if (status < 0) return std::nullopt;
  return value;
}

}  // namespace vsi
