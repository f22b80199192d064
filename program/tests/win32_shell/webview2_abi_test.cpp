// The hand-written WebView2 declarations against the published facts: the
// vtable slot of every declared method, the number of slots of every
// interface (so that no method is missing or added), the identifiers, and
// the layout of the structs and enums passed by value. The expected numbers
// and identifiers were transcribed from the interface tables mechanically;
// a slip in the declarations then shows here, not on a player's machine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "shell/win32/webview2_abi.h"

namespace {

// Under the Itanium C++ ABI that g++ uses, a pointer to a virtual member
// function holds 1 + the method's byte offset in the vtable.
template <typename Member>
std::ptrdiff_t slot_of(Member member) {
  // Under this ABI, a member function pointer is two words: a function address or vtable offset,
  // then a this adjustment. A compiler that represents it otherwise stops the build here rather
  // than reading wrong values.
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t words[2];
  // The bytes are copied out with memcpy, because a member pointer cannot be converted to an
  // integer.
  std::memcpy(words, &member, sizeof words);
  // Under this ABI, a member pointer to a non-virtual function holds the function's address, whose
  // low bit is clear. The -1 returned then matches no expected slot, so a method declared without
  // virtual fails its row.
  if ((words[0] & 1) == 0) return -1;  // not virtual
  // For example, on a 64-bit build the first method after IUnknown's three sits at byte offset 24.
  // The pointer holds 25, and (25 - 1) / 8 gives slot 3. On a 32-bit build, 13 gives (13 - 1) / 4
  // = 3. The this adjustment in words[1] is not used.
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The first slot after an interface's own: its number of slots.
template <typename Interface>
struct Extended : Interface {
  // This new virtual is placed after every slot inherited from Interface. For example,
  // ICoreWebView2's last declared method is in slot 60, so this one lands in slot 61, which is the
  // expected count.
  virtual void STDMETHODCALLTYPE first_slot_after() = 0;
};
template <typename Interface>
std::ptrdiff_t slot_count() {
  // The slot of the appended method equals the number of slots Interface has, IUnknown's three
  // included.
  return slot_of(&Extended<Interface>::first_slot_after);
}

// One row of the slot table. expected is a number transcribed by hand. declared is computed from
// the header when the table is initialized, before any test runs.
struct MethodSlot {
  const char* interface_name;
  const char* method;
  std::ptrdiff_t expected;
  // This is -1 when the declared method is not virtual.
  std::ptrdiff_t declared;
};

// Numbering starts at 3 because slots 0 to 2 belong to IUnknown. A derived interface continues
// where its base stops: Controller2 starts at 26 after Controller's 25, Settings2 at 21, and
// Settings4 at 25 after Settings3's 24. If two declarations in the header are swapped, both of
// their rows fail.
const MethodSlot method_slots[] = {
  {"ICoreWebView2EnvironmentOptions", "get_AdditionalBrowserArguments", 3, slot_of(&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments)},
  {"ICoreWebView2EnvironmentOptions", "put_AdditionalBrowserArguments", 4, slot_of(&ICoreWebView2EnvironmentOptions::put_AdditionalBrowserArguments)},
  {"ICoreWebView2EnvironmentOptions", "get_Language", 5, slot_of(&ICoreWebView2EnvironmentOptions::get_Language)},
  {"ICoreWebView2EnvironmentOptions", "put_Language", 6, slot_of(&ICoreWebView2EnvironmentOptions::put_Language)},
  {"ICoreWebView2EnvironmentOptions", "get_TargetCompatibleBrowserVersion", 7, slot_of(&ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion)},
  {"ICoreWebView2EnvironmentOptions", "put_TargetCompatibleBrowserVersion", 8, slot_of(&ICoreWebView2EnvironmentOptions::put_TargetCompatibleBrowserVersion)},
  {"ICoreWebView2EnvironmentOptions", "get_AllowSingleSignOnUsingOSPrimaryAccount", 9, slot_of(&ICoreWebView2EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount)},
  {"ICoreWebView2EnvironmentOptions", "put_AllowSingleSignOnUsingOSPrimaryAccount", 10, slot_of(&ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount)},
  {"ICoreWebView2Environment", "CreateCoreWebView2Controller", 3, slot_of(&ICoreWebView2Environment::CreateCoreWebView2Controller)},
  {"ICoreWebView2Environment", "CreateWebResourceResponse", 4, slot_of(&ICoreWebView2Environment::CreateWebResourceResponse)},
  {"ICoreWebView2Environment", "get_BrowserVersionString", 5, slot_of(&ICoreWebView2Environment::get_BrowserVersionString)},
  {"ICoreWebView2Environment", "add_NewBrowserVersionAvailable", 6, slot_of(&ICoreWebView2Environment::add_NewBrowserVersionAvailable)},
  {"ICoreWebView2Environment", "remove_NewBrowserVersionAvailable", 7, slot_of(&ICoreWebView2Environment::remove_NewBrowserVersionAvailable)},
  {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler", "Invoke", 3, slot_of(&ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke)},
  {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler", "Invoke", 3, slot_of(&ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke)},
  {"ICoreWebView2Controller", "get_IsVisible", 3, slot_of(&ICoreWebView2Controller::get_IsVisible)},
  {"ICoreWebView2Controller", "put_IsVisible", 4, slot_of(&ICoreWebView2Controller::put_IsVisible)},
  {"ICoreWebView2Controller", "get_Bounds", 5, slot_of(&ICoreWebView2Controller::get_Bounds)},
  {"ICoreWebView2Controller", "put_Bounds", 6, slot_of(&ICoreWebView2Controller::put_Bounds)},
  {"ICoreWebView2Controller", "get_ZoomFactor", 7, slot_of(&ICoreWebView2Controller::get_ZoomFactor)},
  {"ICoreWebView2Controller", "put_ZoomFactor", 8, slot_of(&ICoreWebView2Controller::put_ZoomFactor)},
  {"ICoreWebView2Controller", "add_ZoomFactorChanged", 9, slot_of(&ICoreWebView2Controller::add_ZoomFactorChanged)},
  {"ICoreWebView2Controller", "remove_ZoomFactorChanged", 10, slot_of(&ICoreWebView2Controller::remove_ZoomFactorChanged)},
  {"ICoreWebView2Controller", "SetBoundsAndZoomFactor", 11, slot_of(&ICoreWebView2Controller::SetBoundsAndZoomFactor)},
  {"ICoreWebView2Controller", "MoveFocus", 12, slot_of(&ICoreWebView2Controller::MoveFocus)},
  {"ICoreWebView2Controller", "add_MoveFocusRequested", 13, slot_of(&ICoreWebView2Controller::add_MoveFocusRequested)},
  {"ICoreWebView2Controller", "remove_MoveFocusRequested", 14, slot_of(&ICoreWebView2Controller::remove_MoveFocusRequested)},
  {"ICoreWebView2Controller", "add_GotFocus", 15, slot_of(&ICoreWebView2Controller::add_GotFocus)},
  {"ICoreWebView2Controller", "remove_GotFocus", 16, slot_of(&ICoreWebView2Controller::remove_GotFocus)},
  {"ICoreWebView2Controller", "add_LostFocus", 17, slot_of(&ICoreWebView2Controller::add_LostFocus)},
  {"ICoreWebView2Controller", "remove_LostFocus", 18, slot_of(&ICoreWebView2Controller::remove_LostFocus)},
  {"ICoreWebView2Controller", "add_AcceleratorKeyPressed", 19, slot_of(&ICoreWebView2Controller::add_AcceleratorKeyPressed)},
  {"ICoreWebView2Controller", "remove_AcceleratorKeyPressed", 20, slot_of(&ICoreWebView2Controller::remove_AcceleratorKeyPressed)},
  {"ICoreWebView2Controller", "get_ParentWindow", 21, slot_of(&ICoreWebView2Controller::get_ParentWindow)},
  {"ICoreWebView2Controller", "put_ParentWindow", 22, slot_of(&ICoreWebView2Controller::put_ParentWindow)},
  {"ICoreWebView2Controller", "NotifyParentWindowPositionChanged", 23, slot_of(&ICoreWebView2Controller::NotifyParentWindowPositionChanged)},
  {"ICoreWebView2Controller", "Close", 24, slot_of(&ICoreWebView2Controller::Close)},
  {"ICoreWebView2Controller", "get_CoreWebView2", 25, slot_of(&ICoreWebView2Controller::get_CoreWebView2)},
  {"ICoreWebView2Controller2", "get_DefaultBackgroundColor", 26, slot_of(&ICoreWebView2Controller2::get_DefaultBackgroundColor)},
  {"ICoreWebView2Controller2", "put_DefaultBackgroundColor", 27, slot_of(&ICoreWebView2Controller2::put_DefaultBackgroundColor)},
  {"ICoreWebView2Settings", "get_IsScriptEnabled", 3, slot_of(&ICoreWebView2Settings::get_IsScriptEnabled)},
  {"ICoreWebView2Settings", "put_IsScriptEnabled", 4, slot_of(&ICoreWebView2Settings::put_IsScriptEnabled)},
  {"ICoreWebView2Settings", "get_IsWebMessageEnabled", 5, slot_of(&ICoreWebView2Settings::get_IsWebMessageEnabled)},
  {"ICoreWebView2Settings", "put_IsWebMessageEnabled", 6, slot_of(&ICoreWebView2Settings::put_IsWebMessageEnabled)},
  {"ICoreWebView2Settings", "get_AreDefaultScriptDialogsEnabled", 7, slot_of(&ICoreWebView2Settings::get_AreDefaultScriptDialogsEnabled)},
  {"ICoreWebView2Settings", "put_AreDefaultScriptDialogsEnabled", 8, slot_of(&ICoreWebView2Settings::put_AreDefaultScriptDialogsEnabled)},
  {"ICoreWebView2Settings", "get_IsStatusBarEnabled", 9, slot_of(&ICoreWebView2Settings::get_IsStatusBarEnabled)},
  {"ICoreWebView2Settings", "put_IsStatusBarEnabled", 10, slot_of(&ICoreWebView2Settings::put_IsStatusBarEnabled)},
  {"ICoreWebView2Settings", "get_AreDevToolsEnabled", 11, slot_of(&ICoreWebView2Settings::get_AreDevToolsEnabled)},
  {"ICoreWebView2Settings", "put_AreDevToolsEnabled", 12, slot_of(&ICoreWebView2Settings::put_AreDevToolsEnabled)},
  {"ICoreWebView2Settings", "get_AreDefaultContextMenusEnabled", 13, slot_of(&ICoreWebView2Settings::get_AreDefaultContextMenusEnabled)},
  {"ICoreWebView2Settings", "put_AreDefaultContextMenusEnabled", 14, slot_of(&ICoreWebView2Settings::put_AreDefaultContextMenusEnabled)},
  {"ICoreWebView2Settings", "get_AreHostObjectsAllowed", 15, slot_of(&ICoreWebView2Settings::get_AreHostObjectsAllowed)},
  {"ICoreWebView2Settings", "put_AreHostObjectsAllowed", 16, slot_of(&ICoreWebView2Settings::put_AreHostObjectsAllowed)},
  {"ICoreWebView2Settings", "get_IsZoomControlEnabled", 17, slot_of(&ICoreWebView2Settings::get_IsZoomControlEnabled)},
  {"ICoreWebView2Settings", "put_IsZoomControlEnabled", 18, slot_of(&ICoreWebView2Settings::put_IsZoomControlEnabled)},
  {"ICoreWebView2Settings", "get_IsBuiltInErrorPageEnabled", 19, slot_of(&ICoreWebView2Settings::get_IsBuiltInErrorPageEnabled)},
  {"ICoreWebView2Settings", "put_IsBuiltInErrorPageEnabled", 20, slot_of(&ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled)},
  {"ICoreWebView2Settings2", "get_UserAgent", 21, slot_of(&ICoreWebView2Settings2::get_UserAgent)},
  {"ICoreWebView2Settings2", "put_UserAgent", 22, slot_of(&ICoreWebView2Settings2::put_UserAgent)},
  {"ICoreWebView2Settings3", "get_AreBrowserAcceleratorKeysEnabled", 23, slot_of(&ICoreWebView2Settings3::get_AreBrowserAcceleratorKeysEnabled)},
  {"ICoreWebView2Settings3", "put_AreBrowserAcceleratorKeysEnabled", 24, slot_of(&ICoreWebView2Settings3::put_AreBrowserAcceleratorKeysEnabled)},
  {"ICoreWebView2", "get_Settings", 3, slot_of(&ICoreWebView2::get_Settings)},
  {"ICoreWebView2", "get_Source", 4, slot_of(&ICoreWebView2::get_Source)},
  {"ICoreWebView2", "Navigate", 5, slot_of(&ICoreWebView2::Navigate)},
  {"ICoreWebView2", "NavigateToString", 6, slot_of(&ICoreWebView2::NavigateToString)},
  {"ICoreWebView2", "add_NavigationStarting", 7, slot_of(&ICoreWebView2::add_NavigationStarting)},
  {"ICoreWebView2", "remove_NavigationStarting", 8, slot_of(&ICoreWebView2::remove_NavigationStarting)},
  {"ICoreWebView2", "add_ContentLoading", 9, slot_of(&ICoreWebView2::add_ContentLoading)},
  {"ICoreWebView2", "remove_ContentLoading", 10, slot_of(&ICoreWebView2::remove_ContentLoading)},
  {"ICoreWebView2", "add_SourceChanged", 11, slot_of(&ICoreWebView2::add_SourceChanged)},
  {"ICoreWebView2", "remove_SourceChanged", 12, slot_of(&ICoreWebView2::remove_SourceChanged)},
  {"ICoreWebView2", "add_HistoryChanged", 13, slot_of(&ICoreWebView2::add_HistoryChanged)},
  {"ICoreWebView2", "remove_HistoryChanged", 14, slot_of(&ICoreWebView2::remove_HistoryChanged)},
  {"ICoreWebView2", "add_NavigationCompleted", 15, slot_of(&ICoreWebView2::add_NavigationCompleted)},
  {"ICoreWebView2", "remove_NavigationCompleted", 16, slot_of(&ICoreWebView2::remove_NavigationCompleted)},
  {"ICoreWebView2", "add_FrameNavigationStarting", 17, slot_of(&ICoreWebView2::add_FrameNavigationStarting)},
  {"ICoreWebView2", "remove_FrameNavigationStarting", 18, slot_of(&ICoreWebView2::remove_FrameNavigationStarting)},
  {"ICoreWebView2", "add_FrameNavigationCompleted", 19, slot_of(&ICoreWebView2::add_FrameNavigationCompleted)},
  {"ICoreWebView2", "remove_FrameNavigationCompleted", 20, slot_of(&ICoreWebView2::remove_FrameNavigationCompleted)},
  {"ICoreWebView2", "add_ScriptDialogOpening", 21, slot_of(&ICoreWebView2::add_ScriptDialogOpening)},
  {"ICoreWebView2", "remove_ScriptDialogOpening", 22, slot_of(&ICoreWebView2::remove_ScriptDialogOpening)},
  {"ICoreWebView2", "add_PermissionRequested", 23, slot_of(&ICoreWebView2::add_PermissionRequested)},
  {"ICoreWebView2", "remove_PermissionRequested", 24, slot_of(&ICoreWebView2::remove_PermissionRequested)},
  {"ICoreWebView2", "add_ProcessFailed", 25, slot_of(&ICoreWebView2::add_ProcessFailed)},
  {"ICoreWebView2", "remove_ProcessFailed", 26, slot_of(&ICoreWebView2::remove_ProcessFailed)},
  {"ICoreWebView2", "AddScriptToExecuteOnDocumentCreated", 27, slot_of(&ICoreWebView2::AddScriptToExecuteOnDocumentCreated)},
  {"ICoreWebView2", "RemoveScriptToExecuteOnDocumentCreated", 28, slot_of(&ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated)},
  {"ICoreWebView2", "ExecuteScript", 29, slot_of(&ICoreWebView2::ExecuteScript)},
  {"ICoreWebView2", "CapturePreview", 30, slot_of(&ICoreWebView2::CapturePreview)},
  {"ICoreWebView2", "Reload", 31, slot_of(&ICoreWebView2::Reload)},
  {"ICoreWebView2", "PostWebMessageAsJson", 32, slot_of(&ICoreWebView2::PostWebMessageAsJson)},
  {"ICoreWebView2", "PostWebMessageAsString", 33, slot_of(&ICoreWebView2::PostWebMessageAsString)},
  {"ICoreWebView2", "add_WebMessageReceived", 34, slot_of(&ICoreWebView2::add_WebMessageReceived)},
  {"ICoreWebView2", "remove_WebMessageReceived", 35, slot_of(&ICoreWebView2::remove_WebMessageReceived)},
  {"ICoreWebView2", "CallDevToolsProtocolMethod", 36, slot_of(&ICoreWebView2::CallDevToolsProtocolMethod)},
  {"ICoreWebView2", "get_BrowserProcessId", 37, slot_of(&ICoreWebView2::get_BrowserProcessId)},
  {"ICoreWebView2", "get_CanGoBack", 38, slot_of(&ICoreWebView2::get_CanGoBack)},
  {"ICoreWebView2", "get_CanGoForward", 39, slot_of(&ICoreWebView2::get_CanGoForward)},
  {"ICoreWebView2", "GoBack", 40, slot_of(&ICoreWebView2::GoBack)},
  {"ICoreWebView2", "GoForward", 41, slot_of(&ICoreWebView2::GoForward)},
  {"ICoreWebView2", "GetDevToolsProtocolEventReceiver", 42, slot_of(&ICoreWebView2::GetDevToolsProtocolEventReceiver)},
  {"ICoreWebView2", "Stop", 43, slot_of(&ICoreWebView2::Stop)},
  {"ICoreWebView2", "add_NewWindowRequested", 44, slot_of(&ICoreWebView2::add_NewWindowRequested)},
  {"ICoreWebView2", "remove_NewWindowRequested", 45, slot_of(&ICoreWebView2::remove_NewWindowRequested)},
  {"ICoreWebView2", "add_DocumentTitleChanged", 46, slot_of(&ICoreWebView2::add_DocumentTitleChanged)},
  {"ICoreWebView2", "remove_DocumentTitleChanged", 47, slot_of(&ICoreWebView2::remove_DocumentTitleChanged)},
  {"ICoreWebView2", "get_DocumentTitle", 48, slot_of(&ICoreWebView2::get_DocumentTitle)},
  {"ICoreWebView2", "AddHostObjectToScript", 49, slot_of(&ICoreWebView2::AddHostObjectToScript)},
  {"ICoreWebView2", "RemoveHostObjectFromScript", 50, slot_of(&ICoreWebView2::RemoveHostObjectFromScript)},
  {"ICoreWebView2", "OpenDevToolsWindow", 51, slot_of(&ICoreWebView2::OpenDevToolsWindow)},
  {"ICoreWebView2", "add_ContainsFullScreenElementChanged", 52, slot_of(&ICoreWebView2::add_ContainsFullScreenElementChanged)},
  {"ICoreWebView2", "remove_ContainsFullScreenElementChanged", 53, slot_of(&ICoreWebView2::remove_ContainsFullScreenElementChanged)},
  {"ICoreWebView2", "get_ContainsFullScreenElement", 54, slot_of(&ICoreWebView2::get_ContainsFullScreenElement)},
  {"ICoreWebView2", "add_WebResourceRequested", 55, slot_of(&ICoreWebView2::add_WebResourceRequested)},
  {"ICoreWebView2", "remove_WebResourceRequested", 56, slot_of(&ICoreWebView2::remove_WebResourceRequested)},
  {"ICoreWebView2", "AddWebResourceRequestedFilter", 57, slot_of(&ICoreWebView2::AddWebResourceRequestedFilter)},
  {"ICoreWebView2", "RemoveWebResourceRequestedFilter", 58, slot_of(&ICoreWebView2::RemoveWebResourceRequestedFilter)},
  {"ICoreWebView2", "add_WindowCloseRequested", 59, slot_of(&ICoreWebView2::add_WindowCloseRequested)},
  {"ICoreWebView2", "remove_WindowCloseRequested", 60, slot_of(&ICoreWebView2::remove_WindowCloseRequested)},
  {"ICoreWebView2Settings4", "get_IsPasswordAutosaveEnabled", 25, slot_of(&ICoreWebView2Settings4::get_IsPasswordAutosaveEnabled)},
  {"ICoreWebView2Settings4", "put_IsPasswordAutosaveEnabled", 26, slot_of(&ICoreWebView2Settings4::put_IsPasswordAutosaveEnabled)},
  {"ICoreWebView2Settings4", "get_IsGeneralAutofillEnabled", 27, slot_of(&ICoreWebView2Settings4::get_IsGeneralAutofillEnabled)},
  {"ICoreWebView2Settings4", "put_IsGeneralAutofillEnabled", 28, slot_of(&ICoreWebView2Settings4::put_IsGeneralAutofillEnabled)},
  {"ICoreWebView2Settings5", "get_IsPinchZoomEnabled", 29, slot_of(&ICoreWebView2Settings5::get_IsPinchZoomEnabled)},
  {"ICoreWebView2Settings5", "put_IsPinchZoomEnabled", 30, slot_of(&ICoreWebView2Settings5::put_IsPinchZoomEnabled)},
  {"ICoreWebView2Settings6", "get_IsSwipeNavigationEnabled", 31, slot_of(&ICoreWebView2Settings6::get_IsSwipeNavigationEnabled)},
  {"ICoreWebView2Settings6", "put_IsSwipeNavigationEnabled", 32, slot_of(&ICoreWebView2Settings6::put_IsSwipeNavigationEnabled)},
  {"ICoreWebView2ProcessFailedEventArgs", "get_ProcessFailedKind", 3, slot_of(&ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind)},
  {"ICoreWebView2ProcessFailedEventHandler", "Invoke", 3, slot_of(&ICoreWebView2ProcessFailedEventHandler::Invoke)},
  {"ICoreWebView2NavigationStartingEventArgs", "get_Uri", 3, slot_of(&ICoreWebView2NavigationStartingEventArgs::get_Uri)},
  {"ICoreWebView2NavigationStartingEventArgs", "get_IsUserInitiated", 4, slot_of(&ICoreWebView2NavigationStartingEventArgs::get_IsUserInitiated)},
  {"ICoreWebView2NavigationStartingEventArgs", "get_IsRedirected", 5, slot_of(&ICoreWebView2NavigationStartingEventArgs::get_IsRedirected)},
  {"ICoreWebView2NavigationStartingEventArgs", "get_RequestHeaders", 6, slot_of(&ICoreWebView2NavigationStartingEventArgs::get_RequestHeaders)},
  {"ICoreWebView2NavigationStartingEventArgs", "get_Cancel", 7, slot_of(&ICoreWebView2NavigationStartingEventArgs::get_Cancel)},
  {"ICoreWebView2NavigationStartingEventArgs", "put_Cancel", 8, slot_of(&ICoreWebView2NavigationStartingEventArgs::put_Cancel)},
  {"ICoreWebView2NavigationStartingEventArgs", "get_NavigationId", 9, slot_of(&ICoreWebView2NavigationStartingEventArgs::get_NavigationId)},
  {"ICoreWebView2NavigationStartingEventHandler", "Invoke", 3, slot_of(&ICoreWebView2NavigationStartingEventHandler::Invoke)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "get_Uri", 3, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_Uri)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "put_NewWindow", 4, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "get_NewWindow", 5, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_NewWindow)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "put_Handled", 6, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::put_Handled)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "get_Handled", 7, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_Handled)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "get_IsUserInitiated", 8, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "GetDeferral", 9, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::GetDeferral)},
  {"ICoreWebView2NewWindowRequestedEventArgs", "get_WindowFeatures", 10, slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures)},
  {"ICoreWebView2NewWindowRequestedEventHandler", "Invoke", 3, slot_of(&ICoreWebView2NewWindowRequestedEventHandler::Invoke)},
  {"ICoreWebView2WebMessageReceivedEventArgs", "get_Source", 3, slot_of(&ICoreWebView2WebMessageReceivedEventArgs::get_Source)},
  {"ICoreWebView2WebMessageReceivedEventArgs", "get_WebMessageAsJson", 4, slot_of(&ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson)},
  {"ICoreWebView2WebMessageReceivedEventArgs", "TryGetWebMessageAsString", 5, slot_of(&ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString)},
  {"ICoreWebView2WebMessageReceivedEventHandler", "Invoke", 3, slot_of(&ICoreWebView2WebMessageReceivedEventHandler::Invoke)},
  {"ICoreWebView2WebResourceRequest", "get_Uri", 3, slot_of(&ICoreWebView2WebResourceRequest::get_Uri)},
  {"ICoreWebView2WebResourceRequest", "put_Uri", 4, slot_of(&ICoreWebView2WebResourceRequest::put_Uri)},
  {"ICoreWebView2WebResourceRequest", "get_Method", 5, slot_of(&ICoreWebView2WebResourceRequest::get_Method)},
  {"ICoreWebView2WebResourceRequest", "put_Method", 6, slot_of(&ICoreWebView2WebResourceRequest::put_Method)},
  {"ICoreWebView2WebResourceRequest", "get_Content", 7, slot_of(&ICoreWebView2WebResourceRequest::get_Content)},
  {"ICoreWebView2WebResourceRequest", "put_Content", 8, slot_of(&ICoreWebView2WebResourceRequest::put_Content)},
  {"ICoreWebView2WebResourceRequest", "get_Headers", 9, slot_of(&ICoreWebView2WebResourceRequest::get_Headers)},
  {"ICoreWebView2WebResourceResponse", "get_Content", 3, slot_of(&ICoreWebView2WebResourceResponse::get_Content)},
  {"ICoreWebView2WebResourceResponse", "put_Content", 4, slot_of(&ICoreWebView2WebResourceResponse::put_Content)},
  {"ICoreWebView2WebResourceResponse", "get_Headers", 5, slot_of(&ICoreWebView2WebResourceResponse::get_Headers)},
  {"ICoreWebView2WebResourceResponse", "get_StatusCode", 6, slot_of(&ICoreWebView2WebResourceResponse::get_StatusCode)},
  {"ICoreWebView2WebResourceResponse", "put_StatusCode", 7, slot_of(&ICoreWebView2WebResourceResponse::put_StatusCode)},
  {"ICoreWebView2WebResourceResponse", "get_ReasonPhrase", 8, slot_of(&ICoreWebView2WebResourceResponse::get_ReasonPhrase)},
  {"ICoreWebView2WebResourceResponse", "put_ReasonPhrase", 9, slot_of(&ICoreWebView2WebResourceResponse::put_ReasonPhrase)},
  {"ICoreWebView2WebResourceRequestedEventArgs", "get_Request", 3, slot_of(&ICoreWebView2WebResourceRequestedEventArgs::get_Request)},
  {"ICoreWebView2WebResourceRequestedEventArgs", "get_Response", 4, slot_of(&ICoreWebView2WebResourceRequestedEventArgs::get_Response)},
  {"ICoreWebView2WebResourceRequestedEventArgs", "put_Response", 5, slot_of(&ICoreWebView2WebResourceRequestedEventArgs::put_Response)},
  {"ICoreWebView2WebResourceRequestedEventArgs", "GetDeferral", 6, slot_of(&ICoreWebView2WebResourceRequestedEventArgs::GetDeferral)},
  {"ICoreWebView2WebResourceRequestedEventArgs", "get_ResourceContext", 7, slot_of(&ICoreWebView2WebResourceRequestedEventArgs::get_ResourceContext)},
  {"ICoreWebView2WebResourceRequestedEventHandler", "Invoke", 3, slot_of(&ICoreWebView2WebResourceRequestedEventHandler::Invoke)},
  {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler", "Invoke", 3, slot_of(&ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler::Invoke)},};

// One row of the interface table: the transcribed identifier and slot count, next to what the
// header's declarations give.
struct InterfaceFacts {
  const char* name;
  const char* iid_text;
  // The IID_ constant declared with the interface.
  const IID& constant;
  // The identifier that __uuidof finds for the interface type. The test requires it to equal the
  // IID_ constant.
  const IID& uuidof;
  // This is the total number of slots, IUnknown's three and inherited slots included. A handler
  // has 4, the three plus Invoke, while Controller2 has Controller's 26 plus its own 2.
  std::ptrdiff_t expected_slots;
  // Counting the slots catches a method declared after the last one the slot table lists, which
  // the per-method rows alone would not notice.
  std::ptrdiff_t declared_slots;
};

// These interfaces are the ones the slot table names, each with its total slot count.
const InterfaceFacts interfaces[] = {
  {"ICoreWebView2EnvironmentOptions", "2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5", IID_ICoreWebView2EnvironmentOptions, __uuidof(ICoreWebView2EnvironmentOptions), 11, slot_count<ICoreWebView2EnvironmentOptions>()},
  {"ICoreWebView2Environment", "B96D755E-0319-4E92-A296-23436F46A1FC", IID_ICoreWebView2Environment, __uuidof(ICoreWebView2Environment), 8, slot_count<ICoreWebView2Environment>()},
  {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler", "4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D", IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, __uuidof(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler), 4, slot_count<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>()},
  {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler", "6C4819F3-C9B7-4260-8127-C9F5BDE7F68C", IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, __uuidof(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler), 4, slot_count<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>()},
  {"ICoreWebView2Controller", "4D00C0D1-9434-4EB6-8078-8697A560334F", IID_ICoreWebView2Controller, __uuidof(ICoreWebView2Controller), 26, slot_count<ICoreWebView2Controller>()},
  {"ICoreWebView2Controller2", "C979903E-D4CA-4228-92EB-47EE3FA96EAB", IID_ICoreWebView2Controller2, __uuidof(ICoreWebView2Controller2), 28, slot_count<ICoreWebView2Controller2>()},
  {"ICoreWebView2Settings", "E562E4F0-D7FA-43AC-8D71-C05150499F00", IID_ICoreWebView2Settings, __uuidof(ICoreWebView2Settings), 21, slot_count<ICoreWebView2Settings>()},
  {"ICoreWebView2Settings2", "EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A", IID_ICoreWebView2Settings2, __uuidof(ICoreWebView2Settings2), 23, slot_count<ICoreWebView2Settings2>()},
  {"ICoreWebView2Settings3", "FDB5AB74-AF33-4854-84F0-0A631DEB5EBA", IID_ICoreWebView2Settings3, __uuidof(ICoreWebView2Settings3), 25, slot_count<ICoreWebView2Settings3>()},
  {"ICoreWebView2", "76ECEACB-0462-4D94-AC83-423A6793775E", IID_ICoreWebView2, __uuidof(ICoreWebView2), 61, slot_count<ICoreWebView2>()},
  {"ICoreWebView2Settings4", "CB56846C-4168-4D53-B04F-03B6D6796FF2", IID_ICoreWebView2Settings4, __uuidof(ICoreWebView2Settings4), 29, slot_count<ICoreWebView2Settings4>()},
  {"ICoreWebView2Settings5", "183E7052-1D03-43A0-AB99-98E043B66B39", IID_ICoreWebView2Settings5, __uuidof(ICoreWebView2Settings5), 31, slot_count<ICoreWebView2Settings5>()},
  {"ICoreWebView2Settings6", "11CB3ACD-9BC8-43B8-83BF-F40753714F87", IID_ICoreWebView2Settings6, __uuidof(ICoreWebView2Settings6), 33, slot_count<ICoreWebView2Settings6>()},
  {"ICoreWebView2ProcessFailedEventArgs", "8155A9A4-1474-4A86-8CAE-151B0FA6B8CA", IID_ICoreWebView2ProcessFailedEventArgs, __uuidof(ICoreWebView2ProcessFailedEventArgs), 4, slot_count<ICoreWebView2ProcessFailedEventArgs>()},
  {"ICoreWebView2ProcessFailedEventHandler", "79E0AEA4-990B-42D9-AA1D-0FCC2E5BC7F1", IID_ICoreWebView2ProcessFailedEventHandler, __uuidof(ICoreWebView2ProcessFailedEventHandler), 4, slot_count<ICoreWebView2ProcessFailedEventHandler>()},
  {"ICoreWebView2NavigationStartingEventArgs", "5B495469-E119-438A-9B18-7604F25F2E49", IID_ICoreWebView2NavigationStartingEventArgs, __uuidof(ICoreWebView2NavigationStartingEventArgs), 10, slot_count<ICoreWebView2NavigationStartingEventArgs>()},
  {"ICoreWebView2NavigationStartingEventHandler", "9ADBE429-F36D-432B-9DDC-F8881FBD76E3", IID_ICoreWebView2NavigationStartingEventHandler, __uuidof(ICoreWebView2NavigationStartingEventHandler), 4, slot_count<ICoreWebView2NavigationStartingEventHandler>()},
  {"ICoreWebView2NewWindowRequestedEventArgs", "34ACB11C-FC37-4418-9132-F9C21D1EAFB9", IID_ICoreWebView2NewWindowRequestedEventArgs, __uuidof(ICoreWebView2NewWindowRequestedEventArgs), 11, slot_count<ICoreWebView2NewWindowRequestedEventArgs>()},
  {"ICoreWebView2NewWindowRequestedEventHandler", "D4C185FE-C81C-4989-97AF-2D3FA7AB5651", IID_ICoreWebView2NewWindowRequestedEventHandler, __uuidof(ICoreWebView2NewWindowRequestedEventHandler), 4, slot_count<ICoreWebView2NewWindowRequestedEventHandler>()},
  {"ICoreWebView2WebMessageReceivedEventArgs", "0F99A40C-E962-4207-9E92-E3D542EFF849", IID_ICoreWebView2WebMessageReceivedEventArgs, __uuidof(ICoreWebView2WebMessageReceivedEventArgs), 6, slot_count<ICoreWebView2WebMessageReceivedEventArgs>()},
  {"ICoreWebView2WebMessageReceivedEventHandler", "57213F19-00E6-49FA-8E07-898EA01ECBD2", IID_ICoreWebView2WebMessageReceivedEventHandler, __uuidof(ICoreWebView2WebMessageReceivedEventHandler), 4, slot_count<ICoreWebView2WebMessageReceivedEventHandler>()},
  {"ICoreWebView2WebResourceRequest", "97055CD4-512C-4264-8B5F-E3F446CEA6A5", IID_ICoreWebView2WebResourceRequest, __uuidof(ICoreWebView2WebResourceRequest), 10, slot_count<ICoreWebView2WebResourceRequest>()},
  {"ICoreWebView2WebResourceResponse", "AAFCC94F-FA27-48FD-97DF-830EF75AAEC9", IID_ICoreWebView2WebResourceResponse, __uuidof(ICoreWebView2WebResourceResponse), 10, slot_count<ICoreWebView2WebResourceResponse>()},
  {"ICoreWebView2WebResourceRequestedEventArgs", "453E667F-12C7-49D4-BE6D-DDBE7956F57A", IID_ICoreWebView2WebResourceRequestedEventArgs, __uuidof(ICoreWebView2WebResourceRequestedEventArgs), 8, slot_count<ICoreWebView2WebResourceRequestedEventArgs>()},
  {"ICoreWebView2WebResourceRequestedEventHandler", "AB00B74C-15F1-4646-80E8-E76341D25D71", IID_ICoreWebView2WebResourceRequestedEventHandler, __uuidof(ICoreWebView2WebResourceRequestedEventHandler), 4, slot_count<ICoreWebView2WebResourceRequestedEventHandler>()},
  {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler", "B99369F3-9B11-47B5-BC6F-8E7895FCEA17", IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, __uuidof(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler), 4, slot_count<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>()},};

// Formats an IID the way the transcribed texts are written: uppercase hex without braces, with
// Data4's first two bytes before the last dash. The result is 36 characters, so the 40-byte buffer
// has room for it and its NUL.
std::string iid_text(const IID& iid) {
  char text[40];
  // Uppercase X matches the transcriptions. Lowercase hex digits would fail every comparison.
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0], iid.Data4[1],
                iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5], iid.Data4[6], iid.Data4[7]);
  return text;
}

// EXPECT rather than ASSERT lets one run report every misplaced method, each named as
// interface::method.
TEST(WebView2Abi, EveryMethodSitsInItsPublishedSlot) {
  for (const MethodSlot& slot : method_slots) {
    EXPECT_EQ(slot.declared, slot.expected) << slot.interface_name << "::" << slot.method;
  }
}

// Each interface is checked three ways: its total slot count, its IID constant against the
// transcribed text, and __uuidof against that constant.
TEST(WebView2Abi, EveryInterfaceHasExactlyItsPublishedSlotsAndIdentifier) {
  for (const InterfaceFacts& facts : interfaces) {
    EXPECT_EQ(facts.declared_slots, facts.expected_slots) << facts.name;
    EXPECT_EQ(iid_text(facts.constant), facts.iid_text) << facts.name;
    // IsEqualIID compares all 16 bytes, so a difference anywhere in the identifier fails.
    EXPECT_TRUE(IsEqualIID(facts.uuidof, facts.constant)) << facts.name;
  }
}

// These types are passed by value across the interface, so their size and field order must match
// exactly.
TEST(WebView2Abi, ValuesPassedByValueHaveTheSdkLayout) {
  // The color is four single bytes in A, R, G, B order.
  EXPECT_EQ(sizeof(COREWEBVIEW2_COLOR), 4u);
  EXPECT_EQ(offsetof(COREWEBVIEW2_COLOR, A), 0u);
  EXPECT_EQ(offsetof(COREWEBVIEW2_COLOR, R), 1u);
  EXPECT_EQ(offsetof(COREWEBVIEW2_COLOR, G), 2u);
  EXPECT_EQ(offsetof(COREWEBVIEW2_COLOR, B), 3u);
  // The token is passed and returned by value, and the test requires it to take 8 bytes.
  EXPECT_EQ(sizeof(EventRegistrationToken), 8u);
  // Each enum must take four bytes, because it is passed where the interface expects a 32-bit
  // integer.
  EXPECT_EQ(sizeof(COREWEBVIEW2_WEB_RESOURCE_CONTEXT), 4u);
  EXPECT_EQ(sizeof(COREWEBVIEW2_MOVE_FOCUS_REASON), 4u);
  EXPECT_EQ(sizeof(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT), 4u);
  EXPECT_EQ(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL, 0);
  EXPECT_EQ(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, 1);
  EXPECT_EQ(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER, 16);
  EXPECT_EQ(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC, 0);
  EXPECT_EQ(sizeof(COREWEBVIEW2_PROCESS_FAILED_KIND), 4u);
  EXPECT_EQ(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, 0);
  EXPECT_EQ(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, 1);
  EXPECT_EQ(COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED, 9);
  // An interface is its vtable pointer and nothing else.
  EXPECT_EQ(sizeof(ICoreWebView2), sizeof(void*));
  // The derived interfaces show that inheritance added no second vtable pointer and no data.
  EXPECT_EQ(sizeof(ICoreWebView2Controller2), sizeof(void*));
  EXPECT_EQ(sizeof(ICoreWebView2Settings3), sizeof(void*));
}

}  // namespace
