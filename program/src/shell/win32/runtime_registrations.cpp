/*
 * Finds WebView2 runtime folders in the registry and orders them for start-up:
 * read_runtime_registrations queries each channel for the user and both machine registry views,
 * keeping folders whose last part parses as a version, and runtime_search_order sorts them by
 * channel, newest version and machine first, keeping one of any folders equal ignoring case.
 */
#include "shell/win32/runtime_registrations.h"

#include <windows.h>

#include <algorithm>

#include "shell/win32/owned_handles.h"

namespace vsi::win32 {
namespace {

bool same_folder(const std::wstring& a, const std::wstring& b) {
  // TRUE ignores case, so "C:\R" and "c:\r" count as one folder.
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The EBWebView value of one channel's key in one hive and view.
std::optional<std::wstring> registered_folder(HKEY root, REGSAM view, const wchar_t* channel) {
  const std::wstring path = std::wstring(L"Software\\Microsoft\\EdgeUpdate\\ClientState\\") + channel;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) return std::nullopt;
  const OwnedKey key(opened);
  // RegGetValueW ends the text with a NUL whether or not the stored value
  // has one; the size may change between the two calls.
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD bytes = 0;
    // With no buffer this only asks for the value's size in bytes.
    if (RegGetValueW(key.get(), nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    // One extra wide character leaves room for the NUL: 20 bytes give a buffer of 11.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS read = RegGetValueW(key.get(), nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
    // The value grew since the size query; after three tries the lookup gives up.
    if (read == ERROR_MORE_DATA) continue;
    if (read != ERROR_SUCCESS) return std::nullopt;
    // Cuts at the first NUL, dropping the terminator and any unused room.
    text.resize(std::wstring_view(text.c_str()).size());
    return text;
  }
  return std::nullopt;
}

}  // namespace

std::optional<RuntimeRegistration> registration_of(std::wstring_view folder, int channel, bool per_machine) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.remove_suffix(1);
  const std::size_t last = folder.find_last_of(L"\\/");
  // Without any separator, the whole text is taken as the version.
  const auto version = parse_runtime_version(folder.substr(last == std::wstring_view::npos ? 0 : last + 1));
  if (!version) return std::nullopt;
  return RuntimeRegistration{*version, std::wstring(folder), channel, per_machine};
}

std::vector<RuntimeRegistration> runtime_search_order(std::vector<RuntimeRegistration> registrations) {
  // Stable, so registrations tied on all three keys keep their input order, which from
  // read_runtime_registrations puts the 32-bit machine view before the 64-bit one.
  std::stable_sort(registrations.begin(), registrations.end(),
                   [](const RuntimeRegistration& a, const RuntimeRegistration& b) {
                     if (a.channel != b.channel) return a.channel < b.channel;
                     if (a.version != b.version) return a.version > b.version;
                     return a.per_machine && !b.per_machine;
                   });
  std::vector<RuntimeRegistration> ordered;
  for (auto& registration : registrations) {
    // Registrations are already in preference order, so the first copy of a folder is the one
    // kept.
    const bool seen = std::any_of(ordered.begin(), ordered.end(), [&](const RuntimeRegistration& earlier) {
      return same_folder(earlier.folder, registration.folder);
    });
    if (!seen) ordered.push_back(std::move(registration));
  }
  return ordered;
}

std::vector<RuntimeRegistration> read_runtime_registrations() {
  // The loader reads the 32-bit view; an installer may have written the
  // machine's registration into the 64-bit one. The user's software key is
  // the same in both views.
  const struct {
    HKEY root;
    REGSAM view;
    bool per_machine;
  } places[] = {
      {HKEY_CURRENT_USER, KEY_WOW64_32KEY, false},
      {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, true},
      {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, true},
  };
  std::vector<RuntimeRegistration> registrations;
  for (int channel = 0; channel < static_cast<int>(std::size(runtime_channels)); ++channel) {
    for (const auto& place : places) {
      auto folder = registered_folder(place.root, place.view, runtime_channels[channel]);
      if (!folder) continue;
      if (auto registration = registration_of(*folder, channel, place.per_machine)) {
        registrations.push_back(std::move(*registration));
      }
    }
  }
  return registrations;
}

}  // namespace vsi::win32
