// The shell's own facilities, answered without the command handler: window
// control, the drag regions' move and maximise, the file-open dialog and
// opening an address in the default browser.
#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/wide_path.h"
#include "shell/browser_url.h"
#include "shell/win32/dialog_filters.h"
#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {
namespace {

using win32::ComPtr;

// Shown from the event loop: the dialog is modal to the window and runs its
// own loop meanwhile.
void show_open_dialog(ShellApp& app, const std::vector<DialogFilter>& filters, const CallReply& reply) {
  if (app.window == nullptr) {
    reply.reject("the window is closed");
    return;
  }
  ComPtr<IFileOpenDialog> dialog;
  HRESULT result = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                    reinterpret_cast<void**>(dialog.put()));
  if (FAILED(result)) {
    reply.reject("the file dialog could not be made: " + win32::hresult_text(result));
    return;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_ALLOWMULTISELECT);
  dialog->SetOptions(options | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  dialog->SetTitle(app.title.c_str());
  std::vector<COMDLG_FILTERSPEC> specs;
  for (const DialogFilter& filter : filters) specs.push_back({filter.name.c_str(), filter.patterns.c_str()});
  if (!specs.empty()) {
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    dialog->SetFileTypeIndex(1);
  }

  result = dialog->Show(app.window);
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
    reply.resolve(nullptr);
    return;
  }
  ComPtr<IShellItem> item;
  if (SUCCEEDED(result)) result = dialog->GetResult(item.put());
  LPWSTR path = nullptr;
  if (SUCCEEDED(result)) result = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(result)) {
    reply.reject("the file dialog failed: " + win32::hresult_text(result));
    return;
  }
  auto chosen = win32::utf16_to_utf8(win32::take_co_string(path));
  if (!chosen) {
    reply.reject("the chosen file's path is not valid UTF-16");
    return;
  }
  reply.resolve(*chosen);
}

void open_file_dialog(ShellApp& app, const nlohmann::json& options, const CallReply& reply) {
  auto filters = dialog_filters(options);
  if (!filters) {
    reply.reject(filters.error());
    return;
  }
  defer(app, [&app, filters = std::move(filters).value(), reply] { show_open_dialog(app, filters, reply); });
}

// While the press that a drag region reports is still held, handing it to
// the window's caption starts the system's own move (with snapping). Once
// the button is up there is nothing to move, and a move started then would
// take the next click, the second of a double click, away from the page.
void start_move(ShellApp& app) {
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if ((GetAsyncKeyState(primary) & 0x8000) == 0) return;
  POINT pointer{};
  GetCursorPos(&pointer);
  ReleaseCapture();
  PostMessageW(app.window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pointer.x, pointer.y));
}

void toggle_maximize(ShellApp& app) { ShowWindow(app.window, IsZoomed(app.window) ? SW_RESTORE : SW_MAXIMIZE); }

void answer_open_url(ShellApp& app, const nlohmann::json& args, const CallReply& reply) {
  const auto url = args.is_object() ? args.find("url") : args.end();
  if (url == args.end() || !url->is_string() || !open_in_browser(app, url->get<std::string>())) {
    reply.reject("only http and https addresses are opened in the browser");
    return;
  }
  reply.resolve(nullptr);
}

}  // namespace

bool open_in_browser(ShellApp& app, const std::string& url) {
  if (!is_browser_url(url)) return false;
  auto wide = win32::utf8_to_utf16(url);
  if (!wide) return false;
  defer(app, [&app, address = std::move(wide).value()] {
    ShellExecuteW(app.window, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  });
  return true;
}

void answer_shell_facility(ShellApp& app, const ShellMessage& message, CallReply reply) {
  if (app.window == nullptr) {
    reply.reject("the window is closed");
    return;
  }
  const std::string& name = message.name;
  if (name == "window.isMaximized") {
    reply.resolve(static_cast<bool>(IsZoomed(app.window)));
  } else if (name == "window.minimize") {
    ShowWindow(app.window, SW_MINIMIZE);
    reply.resolve(nullptr);
  } else if (name == "window.maximize") {
    ShowWindow(app.window, SW_MAXIMIZE);
    reply.resolve(nullptr);
  } else if (name == "window.unmaximize") {
    if (IsZoomed(app.window)) ShowWindow(app.window, SW_RESTORE);
    reply.resolve(nullptr);
  } else if (name == "window.toggleMaximize") {
    toggle_maximize(app);
    reply.resolve(nullptr);
  } else if (name == "window.startDragging") {
    start_move(app);
    reply.resolve(nullptr);
  } else if (name == "window.close") {
    // Answered first; the window goes once this event of the view is over.
    reply.resolve(nullptr);
    PostMessageW(app.window, WM_CLOSE, 0, 0);
  } else if (name == "dialog.open") {
    open_file_dialog(app, message.args, reply);
  } else if (name == "openUrl") {
    answer_open_url(app, message.args, reply);
  } else {
    reply.reject("the shell has no facility " + name);
  }
}

}  // namespace vsi
