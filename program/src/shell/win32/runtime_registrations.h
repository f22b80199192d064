// The installed Evergreen WebView2 runtimes as the registry lists them, and
// the order in which start-up tries them.
//
// These facts come from public re-implementations of Microsoft's loader and
// from installers that look for the runtime, not from Microsoft's
// documentation (which documents only the order of the channels): each
// channel's runtime folder is the EBWebView value under
// Software\Microsoft\EdgeUpdate\ClientState\{channel}, for the user and for
// the machine (the machine's in the 32-bit registry view, WOW6432Node on a
// 64-bit Windows), and the folder's last part is the runtime's version.
#pragma once

#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "shell/win32/runtime_version.h"

namespace vsi::win32 {

// The release channels in the loader's order, most stable first: the
// WebView2 Runtime itself, then Beta, Dev and Canary.
inline constexpr const wchar_t* runtime_channels[] = {
    L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
    L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
    L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",
    L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}",
};

struct RuntimeRegistration {
  RuntimeVersion version;
  std::wstring folder;  // without a trailing separator
  int channel = 0;      // index into runtime_channels
  bool per_machine = false;
};

// A registered folder as a registration; nothing when its last part is not
// a version (then it is no runtime).
std::optional<RuntimeRegistration> registration_of(std::wstring_view folder, int channel, bool per_machine);

// The channels in order, and within one channel the newest first (of two
// equal versions the machine's); a folder registered twice (in both views
// of the machine's registry, or for the user and the machine) counts once,
// where it comes first.
std::vector<RuntimeRegistration> runtime_search_order(std::vector<RuntimeRegistration> registrations);

// Every registration of every channel: the user's, and the machine's in
// both registry views. In no particular order.
std::vector<RuntimeRegistration> read_runtime_registrations();

}  // namespace vsi::win32
