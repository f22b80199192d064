// The environment, the controller and its settings.
#include <objbase.h>
#include <dwmapi.h>
#include <shobjidl.h>
#include <windowsx.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <set>
#include <utility>

#include "standin_objects.h"

namespace vsi::standin {
namespace {

// Addresses of every Response that is alive, so our_response can tell a Response made here from
// any other object the program passes in.
std::set<Response*>& live_responses() {
  static std::set<Response*> live;
  return live;
}

// Names the thread's DPI awareness for the record. Any other value, DPI_AWARENESS_INVALID
// included, gives "invalid".
const char* awareness_name(DPI_AWARENESS awareness) {
  switch (awareness) {
    case DPI_AWARENESS_UNAWARE: return "unaware";
    case DPI_AWARENESS_SYSTEM_AWARE: return "system";
    case DPI_AWARENESS_PER_MONITOR_AWARE: return "per-monitor";
    default: return "invalid";
  }
}

// A rectangle as the JSON array [left, top, right, bottom].
nlohmann::json rect_json(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// What the system answers about the process and the window the program
// gave the engine: its taskbar identity and the Windows 11 frame
// attributes (corner preference 33, border colour 34), where it answers.
nlohmann::json identity_of(HWND window) {
  nlohmann::json seen;
  PWSTR identity = nullptr;
  const HRESULT got = GetCurrentProcessExplicitAppUserModelID(&identity);
  // The value is null when the call failed or gave no string. The string is freed with
  // CoTaskMemFree as the API requires.
  seen["app_user_model_id"] = {{"hresult", static_cast<std::uint32_t>(got)},
                               {"value", SUCCEEDED(got) && identity != nullptr ? nlohmann::json(utf8(identity))
                                                                              : nlohmann::json()}};
  if (identity != nullptr) CoTaskMemFree(identity);
  for (const auto& [name, attribute] : {std::pair{"corner_preference", 33u}, std::pair{"border_color", 34u}}) {
    DWORD value = 0;
    const HRESULT answer = DwmGetWindowAttribute(window, attribute, &value, sizeof value);
    // Each attribute records its HRESULT and the DWORD, which stays 0 when the call does not fill
    // it.
    seen[name] = {{"hresult", static_cast<std::uint32_t>(answer)}, {"value", value}};
  }
  return seen;
}

// The engine draws the page into a child window of its own that covers the
// controller's bounds; the stand-in's shows a plain grey page, so that a
// screenshot shows where the page is, and it takes the mouse and the focus
// over the page as the real one does.
LRESULT CALLBACK page_window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    // The browser counts clicks itself (the script reads event.detail): a
    // press soon after another near it is a double click's second press,
    // also where a move started by the first one swallowed its release.
    static LONG last_time = 0;
    // The last press time and point are static, so all page windows share them.
    static POINT last_point{-1000, -1000};
    const LONG time = GetMessageTime();
    const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    // With a 500 ms double-click time and a 4-pixel box, a press at t=1000 at (10,10) followed by
    // one at t=1300 at (11,12) counts as a second press. The unsigned cast turns a negative time
    // difference into a huge value that fails the test.
    const bool second = message == WM_LBUTTONDBLCLK ||
                        (static_cast<UINT>(time - last_time) <= GetDoubleClickTime() &&
                         std::abs(point.x - last_point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(point.y - last_point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2);
    // Resetting the time after a second press makes a third quick press start a new pair rather
    // than count as another second press.
    last_time = second ? 0 : time;
    last_point = point;
    page_pressed(second);
    return 0;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    // The brush is made and deleted on each paint. The stock black brush is never deleted.
    HBRUSH fill = CreateSolidBrush(RGB(200, 200, 200));
    FillRect(dc, &area, fill);
    DeleteObject(fill);
    FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, L"stand-in engine page", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

HWND make_page_window(HWND parent) {
  // The class is registered once per process. A failed registration stays 0, and every later call
  // then returns null.
  static const ATOM page_class = [] {
    WNDCLASSW type{};
    type.style = CS_DBLCLKS;
    type.lpfnWndProc = page_window_procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.lpszClassName = L"VsiStandInPage";
    return RegisterClassW(&type);
  }();
  if (page_class == 0) return nullptr;
  // The window starts at zero size until put_Bounds moves it.
  return CreateWindowExW(0, L"VsiStandInPage", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Each setting reads as TRUE until the program puts a value. Putting stores the value under the
// setting's name and records the call.
#define VSI_BOOL_SETTING(Name)                                              \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {               \
    if (value == nullptr) return E_POINTER;                                  \
    *value = values_.value(#Name, true) ? TRUE : FALSE;                      \
    return S_OK;                                                             \
  }                                                                          \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {                \
    values_[#Name] = value != FALSE;                                         \
    record_call("ICoreWebView2Settings::put_" #Name, {{"value", value != FALSE}}); \
    return S_OK;                                                             \
  }

// Serves the boolean settings from values_. Every other member comes from the stubs base.
struct Settings : StubsOf<ICoreWebView2Settings6>::type {
  VSI_BOOL_SETTING(IsScriptEnabled)
  VSI_BOOL_SETTING(IsWebMessageEnabled)
  VSI_BOOL_SETTING(AreDefaultScriptDialogsEnabled)
  VSI_BOOL_SETTING(IsStatusBarEnabled)
  VSI_BOOL_SETTING(AreDevToolsEnabled)
  VSI_BOOL_SETTING(AreDefaultContextMenusEnabled)
  VSI_BOOL_SETTING(AreHostObjectsAllowed)
  VSI_BOOL_SETTING(IsZoomControlEnabled)
  VSI_BOOL_SETTING(IsBuiltInErrorPageEnabled)
  VSI_BOOL_SETTING(AreBrowserAcceleratorKeysEnabled)
  VSI_BOOL_SETTING(IsPasswordAutosaveEnabled)
  VSI_BOOL_SETTING(IsGeneralAutofillEnabled)
  VSI_BOOL_SETTING(IsPinchZoomEnabled)
  VSI_BOOL_SETTING(IsSwipeNavigationEnabled)

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

struct Controller : StubsOf<ICoreWebView2Controller2>::type {
  // The web view and the page window are both made for the program's window, and either may be
  // null.
  explicit Controller(HWND window) : window_(window), view_(make_web_view(window)), page_(make_page_window(window)) {}
  ~Controller() override {
    if (view_ != nullptr) view_->Release();
    // Close may already have destroyed the page window, so IsWindow guards the second destroy.
    if (page_ != nullptr && IsWindow(page_)) DestroyWindow(page_);
  }

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    if (visible == nullptr) return E_POINTER;
    *visible = visible_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    visible_ = visible;
    record_call("ICoreWebView2Controller::put_IsVisible", {{"value", visible != FALSE}});
    // SW_SHOWNA shows the page without activating it.
    if (page_ != nullptr) ShowWindow(page_, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override {
    if (bounds == nullptr) return E_POINTER;
    *bounds = bounds_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    bounds_ = bounds;
    if (page_ != nullptr) {
      MoveWindow(page_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    }
    RECT client{};
    GetClientRect(window_, &client);
    // The parent's client rectangle is recorded beside the bounds so tests can compare the two.
    record_call("ICoreWebView2Controller::put_Bounds", {{"bounds", rect_json(bounds)}, {"client", rect_json(client)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    record_call("ICoreWebView2Controller::MoveFocus", {{"reason", static_cast<int>(reason)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    record_call("ICoreWebView2Controller::NotifyParentWindowPositionChanged");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    // A second Close is recorded with already_closed true and repeats the teardown on the view.
    record_call("ICoreWebView2Controller::Close", {{"already_closed", closed_}});
    closed_ = true;
    if (view_ != nullptr) close_web_view(view_);
    if (page_ != nullptr && IsWindow(page_)) DestroyWindow(page_);
    page_ = nullptr;
    // Clearing the listener stops the program's messages from reaching a closed page.
    listen_to_page(nullptr);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    if (view == nullptr) return E_POINTER;
    record_call("ICoreWebView2Controller::get_CoreWebView2");
    *view = view_;
    if (view_ != nullptr) view_->AddRef();
    return closed_ ? E_UNEXPECTED : S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override {
    if (color == nullptr) return E_POINTER;
    *color = color_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override {
    // The colour is recorded even when it is rejected below.
    record_call("ICoreWebView2Controller2::put_DefaultBackgroundColor",
                {{"argb", {color.A, color.R, color.G, color.B}}});
    // The runtime takes a fully transparent or a fully opaque colour only.
    if (color.A != 0 && color.A != 255) return E_INVALIDARG;
    color_ = color;
    return S_OK;
  }

 private:
  HWND window_;
  ICoreWebView2* view_;
  HWND page_;
  BOOL visible_ = TRUE;
  bool closed_ = false;
  RECT bounds_{};
  COREWEBVIEW2_COLOR color_{255, 255, 255, 255};
};

struct Environment : StubsOf<ICoreWebView2Environment>::type {
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    // On a bad window GetClassNameW leaves the name empty.
    wchar_t class_name[256] = L"";
    GetClassNameW(window, class_name, 256);
    record_call("ICoreWebView2Environment::CreateCoreWebView2Controller",
                {{"is_window", IsWindow(window) != FALSE}, {"visible", IsWindowVisible(window) != FALSE},
                 {"class", utf8(class_name)}, {"system_says", identity_of(window)}});
    // The call is recorded before the null check, so bad calls also appear in the record.
    if (handler == nullptr) return E_POINTER;
    // Returning success without keeping the handler means the program waits forever.
    if (options().hang == "controller") return S_OK;  // the answer never comes
    set_program_window(window);
    // The reference keeps the handler alive until the queued work runs, because the caller may
    // release it once this returns.
    handler->AddRef();
    // The controller starts with one reference, released after Invoke. It lives on only if the
    // program's handler kept its own reference.
    later([handler, window] {
      Controller* controller = new Controller(window);
      const HRESULT answer = handler->Invoke(S_OK, controller);
      record({{"invoked", "controller created"}, {"returned", answer}});
      controller->Release();
      handler->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    record_call("ICoreWebView2Environment::CreateWebResourceResponse",
                {{"status", status}, {"reason", utf8(reason)}, {"headers", utf8(headers)}, {"content", content != nullptr}});
    if (response == nullptr) return E_POINTER;
    *response = new Response(content, status, reason == nullptr ? L"" : reason, headers == nullptr ? L"" : headers);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    record_call("ICoreWebView2Environment::get_BrowserVersionString");
    return task_string(options().version, version);
  }
};

}  // namespace

// The method name goes under "call" and replaces any "call" key that details already had.
void record_call(const char* method, nlohmann::json details) {
  details["call"] = method;
  record(details);
}

Response::Response(IStream* content, int status, std::wstring reason, std::wstring headers)
    : content_(content), status_(status), reason_(std::move(reason)), headers_(std::move(headers)) {
  // The response holds its own reference on the stream until it is replaced or destroyed.
  if (content_ != nullptr) content_->AddRef();
  live_responses().insert(this);
}
Response::~Response() {
  live_responses().erase(this);
  if (content_ != nullptr) content_->Release();
}
HRESULT Response::get_Content(IStream** content) {
  if (content == nullptr) return E_POINTER;
  *content = content_;
  // The out pointer gets its own reference, so the caller must release it.
  if (content_ != nullptr) content_->AddRef();
  return S_OK;
}
HRESULT Response::put_Content(IStream* content) {
  record_call("ICoreWebView2WebResourceResponse::put_Content");
  // The new stream gets its reference before the old one is released, so putting the same stream
  // again cannot free it.
  if (content != nullptr) content->AddRef();
  if (content_ != nullptr) content_->Release();
  content_ = content;
  return S_OK;
}
HRESULT Response::get_StatusCode(int* status) {
  if (status == nullptr) return E_POINTER;
  *status = status_;
  return S_OK;
}
HRESULT Response::put_StatusCode(int status) {
  record_call("ICoreWebView2WebResourceResponse::put_StatusCode", {{"status", status}});
  status_ = status;
  return S_OK;
}
HRESULT Response::get_ReasonPhrase(LPWSTR* reason) { return task_string(reason_, reason); }
HRESULT Response::put_ReasonPhrase(LPCWSTR reason) {
  record_call("ICoreWebView2WebResourceResponse::put_ReasonPhrase", {{"reason", utf8(reason)}});
  reason_ = reason == nullptr ? L"" : reason;
  return S_OK;
}

ServedResponse Response::served() const {
  ServedResponse served;
  served.answered = true;
  served.status = status_;
  served.reason = utf8(reason_);
  served.headers = utf8(headers_);
  // The stream is read from its current position to its end in 64 KiB chunks without seeking. A
  // second call sees only what the first left, and a failed read ends the body early.
  if (content_ != nullptr) {
    char buffer[65536];
    for (;;) {
      ULONG read = 0;
      const HRESULT result = content_->Read(buffer, sizeof buffer, &read);
      if (FAILED(result) || read == 0) break;
      served.body.append(buffer, read);
    }
  }
  return served;
}

Response* our_response(ICoreWebView2WebResourceResponse* response) {
  // The cast only computes an address. The pointer is returned only when the live set holds it,
  // and it is never dereferenced here.
  auto* candidate = static_cast<Response*>(response);
  return live_responses().count(candidate) != 0 ? candidate : nullptr;
}

ICoreWebView2Settings* make_settings() { return new Settings; }

// VSI_STANDIN_FAILED_CREATIONS=N: the next N environment creations fail
// after they started, as a damaged runtime's may. The count is kept in the
// process's environment, so that every copy of the stand-in loaded into
// the program counts down the same one.
bool take_failed_creation() {
  wchar_t text[16] = L"";
  const DWORD length = GetEnvironmentVariableW(L"VSI_STANDIN_FAILED_CREATIONS", text, 16);
  // GetEnvironmentVariableW gives 0 when the variable is missing and 16 or more when it does not
  // fit, and both give 0 left. Text that is not a number also parses as 0.
  const long left = length > 0 && length < 16 ? std::wcstol(text, nullptr, 10) : 0;
  if (left <= 0) return false;
  // "2" becomes "1" and then "0", and from then on every call returns false.
  SetEnvironmentVariableW(L"VSI_STANDIN_FAILED_CREATIONS", std::to_wstring(left - 1).c_str());
  return true;
}

HRESULT create_environment(const char* road, PCWSTR user_data_folder,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  APTTYPE apartment = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  const HRESULT apartment_known = CoGetApartmentType(&apartment, &qualifier);
  const DWORD folder = user_data_folder == nullptr ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(user_data_folder);
  record_call("create environment",
              {{"road", road},
               {"user_data_folder", utf8(user_data_folder)},
               {"folder_exists", folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY) != 0},
               {"apartment", SUCCEEDED(apartment_known) && (apartment == APTTYPE_STA || apartment == APTTYPE_MAINSTA)
                                 ? "single-threaded" : "other"},
               {"dpi_awareness", awareness_name(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()))},
               {"handler", handler != nullptr}});
  if (handler == nullptr) return E_POINTER;
  if (options().hang == "environment") return S_OK;  // the answer never comes
  // After the browser process of the "engine-lost" play has ended, no
  // environment can be made again (a runtime removed meanwhile).
  static int created = 0;
  // ++created runs only in the "engine-lost" play. The first creation succeeds and every later one
  // is refused with ERROR_FILE_NOT_FOUND. A creation failed below still counts toward created.
  const bool refused = options().play == "engine-lost" && ++created > 1;
  handler->AddRef();
  if (take_failed_creation()) {
    later([handler] {
      const HRESULT answer = handler->Invoke(E_FAIL, nullptr);
      record({{"invoked", "environment failed"}, {"returned", answer}});
      handler->Release();
    });
    return S_OK;
  }
  later([handler, refused] {
    // The environment starts with one reference, released after Invoke. It lives on only if the
    // program's handler kept its own reference.
    Environment* environment = refused ? nullptr : new Environment;
    const HRESULT answer = handler->Invoke(refused ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : S_OK, environment);
    record({{"invoked", refused ? "environment refused" : "environment created"}, {"returned", answer}});
    if (environment != nullptr) environment->Release();
    handler->Release();
  });
  return S_OK;
}

}  // namespace vsi::standin
