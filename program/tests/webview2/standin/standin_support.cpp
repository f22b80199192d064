#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <mutex>

#include "standin_com.h"
#include "standin_engine.h"

namespace vsi::standin {
namespace {

// The buffer holds 32768 characters, the most an environment variable can have. Unset, empty or
// too-long variables all give an empty string.
std::wstring variable(const wchar_t* name) {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(name, buffer, sizeof buffer / sizeof buffer[0]);
  if (length == 0 || length >= sizeof buffer / sizeof buffer[0]) return L"";
  return std::wstring(buffer, length);
}

std::map<UINT_PTR, std::function<void()>>& queued() {
  static std::map<UINT_PTR, std::function<void()>> work;
  return work;
}

// Kills the timer first so it fires once. The work is moved out and erased before it runs, so it
// may call later again, even receiving the same id, without losing its new entry.
void CALLBACK run_queued(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto found = queued().find(id);
  if (found == queued().end()) return;
  std::function<void()> work = std::move(found->second);
  queued().erase(found);
  work();
}

// The stand-in is loaded before the program makes its window.
[[maybe_unused]] const bool system_calls_recorded = record_system_calls();

}  // namespace

// Read once, on first call; later changes to the environment are not seen. FIRST_RELEASE_ONLY
// counts only when it is exactly "1".
const Options& options() {
  static const Options read = [] {
    Options o;
    o.folder = variable(L"VSI_STANDIN_FOLDER");
    o.play = utf8(variable(L"VSI_STANDIN_PLAY"));
    o.version = variable(L"VSI_STANDIN_VERSION");
    if (o.version.empty()) o.version = L"120.0.2210.91";
    o.first_release_only = variable(L"VSI_STANDIN_FIRST_RELEASE_ONLY") == L"1";
    o.hang = utf8(variable(L"VSI_STANDIN_HANG"));
    return o;
  }();
  return read;
}

// Appends one compact JSON line per call under a lock, so lines from several threads don't
// interleave. Invalid UTF-8 is replaced instead of throwing. Each line is flushed, so the record
// survives an abrupt end. With no folder set, nothing is written.
void record(const nlohmann::json& line) {
  static std::mutex lock;
  const std::lock_guard<std::mutex> hold(lock);
  if (options().folder.empty()) return;
  // Opened on the first written line and never reopened. If that fails, every later line is
  // dropped too.
  static FILE* out = _wfopen((options().folder + L"\\record.jsonl").c_str(), L"ab");
  if (out == nullptr) return;
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

// Overwrites the named file in the folder and returns its path even when the file couldn't be
// opened.
std::wstring save_file(const std::wstring& name, std::string_view bytes) {
  const std::wstring path = options().folder + L"\\" + name;
  if (FILE* out = _wfopen(path.c_str(), L"wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  return path;
}

// A timer with no window gets a fresh id and calls run_queued from this thread's message loop. If
// SetTimer fails, the work never runs.
void later(std::function<void()> work, UINT delay_ms) {
  const UINT_PTR id = SetTimer(nullptr, 0, delay_ms, run_queued);
  if (id == 0) {
    record({{"error", "SetTimer failed"}});
    return;
  }
  queued()[id] = std::move(work);
}

HRESULT not_served(const char* method) {
  record({{"not_served", method}});
  return E_NOTIMPL;
}

// With FIRST_RELEASE_ONLY set, refuses the later controller and settings interfaces listed,
// leaving only the first ones.
bool refuses_interface(REFIID iid) {
  if (!options().first_release_only) return false;
  return iid == IID_ICoreWebView2Controller2 || iid == IID_ICoreWebView2Settings2 || iid == IID_ICoreWebView2Settings3 ||
         iid == IID_ICoreWebView2Settings4 || iid == IID_ICoreWebView2Settings5 || iid == IID_ICoreWebView2Settings6;
}

// Two passes: one to size the output, one to fill it. Empty input returns before any call with a
// zero length.
std::string utf8(std::wstring_view text) {
  if (text.empty()) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string utf8(LPCWSTR text) { return text == nullptr ? std::string() : utf8(std::wstring_view(text)); }

std::wstring wide(std::string_view text) {
  if (text.empty()) return L"";
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// The receiver owns the zero-terminated copy and frees it with CoTaskMemFree. A null out gives
// E_POINTER; a failed allocation gives E_OUTOFMEMORY with *out null.
HRESULT task_string(std::wstring_view text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(*out, text.data(), text.size());
  (*out)[text.size()] = L'\0';
  return S_OK;
}

ViewEvents& view_events() {
  static ViewEvents events;
  return events;
}

namespace {
PageListener& listener() {
  static PageListener current;
  return current;
}
HWND& window_slot() {
  static HWND window = nullptr;
  return window;
}
}  // namespace

// Replaces any earlier listener; page_message drops messages while none is set.
void listen_to_page(PageListener l) { listener() = std::move(l); }
void page_message(const std::string& json) {
  if (listener()) listener()(json);
}
std::function<void()>& after_reload() {
  static std::function<void()> then;
  return then;
}

std::vector<std::string>& injected_scripts() {
  static std::vector<std::string> scripts;
  return scripts;
}

HWND program_window() { return window_slot(); }
void set_program_window(HWND window) { window_slot() = window; }

}  // namespace vsi::standin
