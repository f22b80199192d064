// The window "main": a top-level window without the system's frame, whose
// client area holds the web view. It resizes from a thin border around the
// page (the page draws the window's visible edge itself), moves and
// maximises through the system, and follows the DPI of its monitor.
#include <windows.h>
#include <dwmapi.h>
#include <shellscalingapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/win32/system_library.h"
#include "platform/win32/wide_path.h"
#include "shell/resize_edge.h"
#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {
namespace {

constexpr const wchar_t* window_class = L"VornelkaShellWindow";

ShellApp* app_of(HWND window) { return reinterpret_cast<ShellApp*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

int scaled(double logical, UINT dpi) { return static_cast<int>(std::lround(logical * dpi / USER_DEFAULT_SCREEN_DPI)); }

bool frameless(const ShellApp& app) { return !app.input.settings.windows.front().decorations; }
bool resizable(const ShellApp& app) { return app.input.settings.windows.front().resizable; }

int border_width(const ShellApp& app) {
  return frameless(app) && resizable(app) && !IsZoomed(app.window) ? scaled(resize_border, app.dpi) : 0;
}

// A 32-bit icon with its alpha channel from RGBA bytes.
HICON icon_from_rgba(const WindowIcon& icon) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = icon.width;
  header.bV5Height = -icon.height;  // top row first
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (color == nullptr) return nullptr;
  auto* out = static_cast<unsigned char*>(bits);
  const std::size_t pixels = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned char* in = icon.rgba.data() + i * 4;
    out[i * 4 + 0] = in[2];
    out[i * 4 + 1] = in[1];
    out[i * 4 + 2] = in[0];
    out[i * 4 + 3] = in[3];
  }
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON made = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
  if (mask != nullptr) DeleteObject(mask);
  DeleteObject(color);
  return made;
}

void set_icons(ShellApp& app) {
  if (app.input.window_icon.rgba.empty()) return;
  app.big_icon = icon_from_rgba(app.input.window_icon);
  if (app.big_icon == nullptr) return;
  app.small_icon = static_cast<HICON>(
      CopyImage(app.big_icon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(app.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app.big_icon));
  SendMessageW(app.window, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(app.small_icon != nullptr ? app.small_icon : app.big_icon));
}

// The window's own pixels stay clear where the page draws nothing, so the
// desktop shows through outside the page's rounded corners: with blur
// behind enabled for an empty region, the compositor takes the alpha of
// what is drawn (the class brush is black, that is alpha 0) without
// blurring anything.
void make_transparent(HWND window) {
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = CreateRectRgn(0, 0, -1, -1);
  static const auto enable_blur =
      win32::system_function<decltype(&DwmEnableBlurBehindWindow)>(L"dwmapi.dll", "DwmEnableBlurBehindWindow");
  if (enable_blur != nullptr) enable_blur(window, &blur);
  if (blur.hRgnBlur != nullptr) DeleteObject(blur.hRgnBlur);
}

// On Windows 11 the system rounds the corners of a window and draws a thin
// border around it, over the page's own curved frame. The attributes that
// turn both off exist from Windows 11 on (build 22000) and are missing from
// this build's headers; an older system refuses them, which changes nothing.
constexpr DWORD attribute_corner_preference = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr DWORD corners_not_rounded = 1;           // DWMWCP_DONOTROUND
constexpr DWORD attribute_border_color = 34;       // DWMWA_BORDER_COLOR
constexpr COLORREF no_border_color = 0xFFFFFFFE;   // DWMWA_COLOR_NONE

void leave_frame_to_page(HWND window) {
  static const auto set_attribute =
      win32::system_function<decltype(&DwmSetWindowAttribute)>(L"dwmapi.dll", "DwmSetWindowAttribute");
  if (set_attribute == nullptr) return;
  set_attribute(window, attribute_corner_preference, &corners_not_rounded, sizeof corners_not_rounded);
  set_attribute(window, attribute_border_color, &no_border_color, sizeof no_border_color);
}

LRESULT hit_test(const ShellApp& app, LPARAM position) {
  if (!resizable(app) || IsZoomed(app.window)) return HTCLIENT;
  POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  ScreenToClient(app.window, &point);
  RECT client;
  GetClientRect(app.window, &client);
  const double scale = static_cast<double>(app.dpi) / USER_DEFAULT_SCREEN_DPI;
  switch (resize_edge_at(point.x / scale, point.y / scale, client.right / scale, client.bottom / scale)) {
    case ResizeEdge::north: return HTTOP;
    case ResizeEdge::south: return HTBOTTOM;
    case ResizeEdge::east: return HTRIGHT;
    case ResizeEdge::west: return HTLEFT;
    case ResizeEdge::north_west: return HTTOPLEFT;
    case ResizeEdge::north_east: return HTTOPRIGHT;
    case ResizeEdge::south_west: return HTBOTTOMLEFT;
    case ResizeEdge::south_east: return HTBOTTOMRIGHT;
    case ResizeEdge::none: break;
  }
  return HTCLIENT;
}

// Maximised, a frameless window covers its monitor's work area exactly (the
// system would otherwise let the invisible frame hang over the edges).
void limit_maximised(HWND window, MINMAXINFO& info) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  info.ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
  info.ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
}

void follow_window(ShellApp& app) {
  if (!app.controller) return;
  app.controller->put_Bounds(page_bounds(app));
}

void run_deferred(ShellApp& app) {
  while (!app.deferred.empty()) {
    std::function<void()> task = std::move(app.deferred.front());
    app.deferred.pop_front();
    task();
  }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* app = static_cast<ShellApp*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
    app->window = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  ShellApp* app = app_of(window);
  if (app == nullptr) return DefWindowProcW(window, message, wparam, lparam);

  switch (message) {
    case WM_NCCALCSIZE:
      // The whole window is client area: no frame, no title bar.
      if (wparam == TRUE && frameless(*app)) return 0;
      break;
    case WM_NCHITTEST:
      if (frameless(*app)) return hit_test(*app, lparam);
      break;
    case WM_GETMINMAXINFO:
      if (frameless(*app)) {
        limit_maximised(window, *reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
      }
      break;
    case WM_SIZE:
      if (app->controller) {
        // A minimised web view needs no drawing.
        app->controller->put_IsVisible(wparam != SIZE_MINIMIZED);
        follow_window(*app);
      }
      return 0;
    case WM_MOVE:
      if (app->controller) app->controller->NotifyParentWindowPositionChanged();
      return 0;
    case WM_DPICHANGED: {
      app->dpi = HIWORD(wparam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      follow_window(*app);  // the border changes with the DPI even where the size does not
      return 0;
    }
    case WM_SETFOCUS:
      if (app->controller) app->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case run_deferred_message:
      run_deferred(*app);
      return 0;
    case WM_DESTROY:
      close_web_view(*app);
      app->window = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

Status<std::string> register_window_class(const ShellApp& app) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = window_procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = static_cast<HBRUSH>(
      GetStockObject(app.input.settings.windows.front().transparent ? BLACK_BRUSH : WHITE_BRUSH));
  type.lpszClassName = window_class;
  if (RegisterClassExW(&type) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("the window class could not be registered: " + win32::os_error_text(GetLastError()));
  }
  return Ok{};
}

// The monitor that the window opens on: the one under the pointer, where the
// program was started from.
HMONITOR opening_monitor() {
  POINT pointer{};
  GetCursorPos(&pointer);
  return MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
}

UINT monitor_dpi(HMONITOR monitor) {
  UINT x = USER_DEFAULT_SCREEN_DPI, y = USER_DEFAULT_SCREEN_DPI;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) || x == 0) return USER_DEFAULT_SCREEN_DPI;
  return x;
}

}  // namespace

RECT page_bounds(const ShellApp& app) {
  RECT client{};
  GetClientRect(app.window, &client);
  const int border = border_width(app);
  client.left += border;
  client.top += border;
  client.right = std::max(client.left, client.right - border);
  client.bottom = std::max(client.top, client.bottom - border);
  return client;
}

void defer(ShellApp& app, std::function<void()> task) {
  app.deferred.push_back(std::move(task));
  if (app.window != nullptr) PostMessageW(app.window, run_deferred_message, 0, 0);
}

Status<std::string> create_main_window(ShellApp& app) {
  const WindowSettings& settings = app.input.settings.windows.front();
  if (auto registered = register_window_class(app); !registered) return registered;
  auto title = win32::utf8_to_utf16(settings.title);
  if (!title) return fail(std::string("the window title is not valid UTF-8"));
  app.title = std::move(title).value();

  const HMONITOR monitor = opening_monitor();
  app.dpi = monitor_dpi(monitor);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  const RECT work = info.rcWork;

  DWORD style = WS_CLIPCHILDREN | WS_SYSMENU;
  style |= frameless(app) ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION;
  if (settings.resizable) style |= WS_THICKFRAME;
  if (settings.minimizable) style |= WS_MINIMIZEBOX;
  if (settings.maximizable) style |= WS_MAXIMIZEBOX;
  DWORD ex_style = settings.skip_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  if (settings.always_on_top) ex_style |= WS_EX_TOPMOST;

  // The inner size in physical pixels of the monitor; with a frame, the
  // frame comes on top.
  RECT outer{0, 0, scaled(settings.width, app.dpi), scaled(settings.height, app.dpi)};
  if (!frameless(app)) AdjustWindowRectExForDpi(&outer, style, FALSE, ex_style, app.dpi);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (settings.centered) {
    x = std::max<int>(work.left, work.left + (work.right - work.left - width) / 2);
    y = std::max<int>(work.top, work.top + (work.bottom - work.top - height) / 2);
  }

  SetLastError(ERROR_SUCCESS);
  HWND window = CreateWindowExW(ex_style, window_class, app.title.c_str(), style, x, y, width, height, nullptr, nullptr,
                                GetModuleHandleW(nullptr), &app);
  if (window == nullptr) return fail("the window could not be created: " + win32::os_error_text(GetLastError()));
  app.dpi = GetDpiForWindow(window) != 0 ? GetDpiForWindow(window) : app.dpi;
  // The frame change takes effect with a recomputed non-client area.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  set_icons(app);
  if (settings.transparent) make_transparent(window);
  if (frameless(app)) leave_frame_to_page(window);
  return Ok{};
}

}  // namespace vsi
