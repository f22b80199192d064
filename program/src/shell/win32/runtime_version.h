// WebView2 runtime versions: four dot-separated decimal numbers
// ("120.0.2210.91"), compared number by number.
#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace vsi::win32 {

struct RuntimeVersion {
  std::array<unsigned long, 4> parts{};
  friend auto operator<=>(const RuntimeVersion&, const RuntimeVersion&) = default;
};

// The oldest runtime that can run a WebView2 of the generally available
// releases.
inline constexpr RuntimeVersion minimum_runtime_version{{86, 0, 616, 0}};

// Exactly four numbers of at most nine digits each; a channel name after a
// space ("121.0.2277.4 beta", as the loader reports a preview channel) is
// ignored. Nothing for any other text.
std::optional<RuntimeVersion> parse_runtime_version(std::string_view text);
std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);

std::string runtime_version_text(const RuntimeVersion& version);

}  // namespace vsi::win32
