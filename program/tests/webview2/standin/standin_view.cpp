// The web view and the arguments of the events it raises. The events are
// raised by the page play (standin_play.cpp) through view_events().
#include <utility>
#include <vector>

#include "standin_objects.h"

namespace vsi::standin {
namespace {

// The filter's glob over the whole address: '*' any run, '?' one character.
bool glob_matches(std::wstring_view pattern, std::wstring_view text) {
  // An empty pattern matches only empty text, which ends every recursion. For example, "*.js"
  // against "a.js": the star first tries skipping nothing, which fails because '.' is not 'a'. It
  // then tries skipping one character, and ".js" matches ".js".
  if (pattern.empty()) return text.empty();
  // The skip runs up to and including text.size(), so a '*' may match zero characters. A trailing
  // '*' can also swallow the whole rest of the text.
  if (pattern[0] == L'*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (glob_matches(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  // A character that is not '*' needs exactly one character of text, so running out of text here
  // is a mismatch.
  if (text.empty()) return false;
  // Characters other than '?' are compared exactly, so case matters: "*.JS" does not match "a.js".
  if (pattern[0] != L'?' && pattern[0] != text[0]) return false;
  return glob_matches(pattern.substr(1), text.substr(1));
}

// The arguments of one NavigationStarting raise. IsUserInitiated and IsRedirected always read
// FALSE. Cancel is the only value the view reads back after all handlers have run.
struct NavigationStartingArgs : StubsOf<ICoreWebView2NavigationStartingEventArgs>::type {
  explicit NavigationStartingArgs(std::wstring uri, UINT64 id) : uri_(std::move(uri)), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return task_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return flag(value, FALSE); }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override { return flag(value, FALSE); }
  // This reads the latest put_Cancel value, so a later handler sees what an earlier handler set.
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { return flag(value, cancel_); }
  // Every call is recorded, even one that repeats the current value. Any non-zero BOOL counts as a
  // cancel when the view reads cancel_ afterwards, and the last handler to put a value decides.
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    record_call("ICoreWebView2NavigationStartingEventArgs::put_Cancel", {{"value", value != FALSE}});
    cancel_ = value;
    return S_OK;
  }
  // The id is the view's navigations_ counter at the time of the raise. It starts at 1 and only
  // advances on raises that reach at least one handler.
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    if (id == nullptr) return E_POINTER;
    *id = id_;
    return S_OK;
  }
  // This helper is shared with NewWindowArgs. It writes nothing through a null out pointer and
  // answers E_POINTER instead.
  static HRESULT flag(BOOL* out, BOOL value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }
  std::wstring uri_;
  UINT64 id_;
  // The navigation_starting callback reads this directly, after every handler has run and before
  // the args are released.
  BOOL cancel_ = FALSE;
};

// The arguments of one NewWindowRequested raise. They hold a reference on any view a handler puts.
// The view reads back only handled_ and whether a view was put; it never reads the view itself.
struct NewWindowArgs : StubsOf<ICoreWebView2NewWindowRequestedEventArgs>::type {
  explicit NewWindowArgs(std::wstring uri) : uri_(std::move(uri)) {}
  // This drops the reference taken by the last put_NewWindow, if that put was not null.
  ~NewWindowArgs() override {
    if (new_window_ != nullptr) new_window_->Release();
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return task_string(uri_, uri); }
  // The new view gets its reference before the old one is released. Putting the same view twice
  // therefore never lets its count pass through zero. A null put clears the slot.
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* view) override {
    record_call("ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow", {{"null", view == nullptr}});
    if (view != nullptr) view->AddRef();
    if (new_window_ != nullptr) new_window_->Release();
    new_window_ = view;
    return S_OK;
  }
  // The caller receives its own added reference, as a COM out parameter requires, or null if no
  // handler has put a view.
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** view) override {
    if (view == nullptr) return E_POINTER;
    *view = new_window_;
    if (new_window_ != nullptr) new_window_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    record_call("ICoreWebView2NewWindowRequestedEventArgs::put_Handled", {{"value", handled != FALSE}});
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return NavigationStartingArgs::flag(handled, handled_); }
  // Unlike the navigation arguments, a new-window request always reports that the user started it.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return NavigationStartingArgs::flag(value, TRUE); }
  std::wstring uri_;
  ICoreWebView2* new_window_ = nullptr;
  BOOL handled_ = FALSE;
};

// A received web message, kept as the UTF-8 JSON text it arrived in. The wide form is produced on
// each read.
struct MessageArgs : StubsOf<ICoreWebView2WebMessageReceivedEventArgs>::type {
  MessageArgs(std::wstring source, std::string json) : source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return task_string(source_, source); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override { return task_string(wide(json_), json); }
  // Only a message whose JSON is a string can be read as text. The JSON "\"hi\"" gives hi without
  // the quotes. A message such as 42 or {"a":1} gives a null out value and E_INVALIDARG.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    if (text == nullptr) return E_POINTER;
    // With exceptions turned off, malformed JSON parses to a discarded value rather than throwing.
    // is_string() is false for that value, so bad input takes the E_INVALIDARG path.
    const nlohmann::json value = nlohmann::json::parse(json_, nullptr, false);
    if (!value.is_string()) {
      *text = nullptr;
      return E_INVALIDARG;
    }
    return task_string(wide(value.get<std::string>()), text);
  }
  std::wstring source_;
  std::string json_;
};

// The request handed to resource handlers. Only the address varies; the method always reads GET.
struct Request : StubsOf<ICoreWebView2WebResourceRequest>::type {
  explicit Request(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return task_string(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return task_string(L"GET", method); }
  // A request never has a body: the content is null, and the call still succeeds.
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    if (content == nullptr) return E_POINTER;
    *content = nullptr;
    return S_OK;
  }
  std::wstring uri_;
};

// The arguments of one WebResourceRequested raise. The Request is made here and released once in
// the destructor. Any response a handler puts is held until the args go away.
struct ResourceArgs : StubsOf<ICoreWebView2WebResourceRequestedEventArgs>::type {
  ResourceArgs(std::wstring uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : request_(new Request(std::move(uri))), context_(context) {}
  ~ResourceArgs() override {
    request_->Release();
    if (response_ != nullptr) response_->Release();
  }
  // request_ is set in the constructor and never cleared, so it is not null here. The caller gets
  // an added reference.
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    if (request == nullptr) return E_POINTER;
    *request = request_;
    request_->AddRef();
    return S_OK;
  }
  // The response stays null until a handler puts one. After that, every handler invoked later sees
  // it.
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
    if (response == nullptr) return E_POINTER;
    *response = response_;
    if (response_ != nullptr) response_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    record_call("ICoreWebView2WebResourceRequestedEventArgs::put_Response", {{"ours", our_response(response) != nullptr}});
    if (response != nullptr) response->AddRef();
    if (response_ != nullptr) response_->Release();
    response_ = response;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    if (context == nullptr) return E_POINTER;
    *context = context_;
    return S_OK;
  }
  // This is owned by the args and released in the destructor. get_Request adds one reference for
  // each caller.
  Request* request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  // After the handlers run, the view passes this to our_response to learn what to serve.
  ICoreWebView2WebResourceResponse* response_ = nullptr;
};

// The arguments of one ProcessFailed raise. They carry only the kind the play chose.
struct ProcessFailedArgs : StubsOf<ICoreWebView2ProcessFailedEventArgs>::type {
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    if (kind == nullptr) return E_POINTER;
    *kind = kind_;
    return S_OK;
  }
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// A registered event handler of one kind.
template <class Handler>
struct Handlers {
  // Each pair is a token value and a handler holding one reference. Pairs are kept in registration
  // order, which is also the order handlers are invoked in.
  std::vector<std::pair<INT64, Handler*>> registered;
  // The call is recorded before the checks, so refused calls with a null handler show in the
  // record too. next is the view's single counter, shared by all five event kinds. For example,
  // adding a NavigationStarting handler and then a WebMessageReceived handler gives tokens 1 and
  // 2.
  HRESULT add(const char* method, Handler* handler, EventRegistrationToken* token, INT64& next) {
    record_call(method, {{"handler", handler != nullptr}});
    // On E_POINTER nothing is stored, no reference is taken and the counter does not move.
    if (handler == nullptr || token == nullptr) return E_POINTER;
    handler->AddRef();
    token->value = ++next;
    registered.emplace_back(token->value, handler);
    return S_OK;
  }
  // The search is linear over this kind's handlers only. A token that belongs to another kind, or
  // one already removed, is recorded and still succeeds.
  HRESULT remove(const char* method, EventRegistrationToken token) {
    record_call(method, {{"token", token.value}});
    for (auto at = registered.begin(); at != registered.end(); ++at) {
      if (at->first == token.value) {
        // The handler is released before its entry is erased. The loop returns at once, so the
        // iterator that erase invalidates is never used again.
        at->second->Release();
        registered.erase(at);
        return S_OK;
      }
    }
    return S_OK;
  }
  // Each handler is released once and the list is emptied. A second clear, such as close()
  // followed by the destructor, therefore releases nothing twice.
  void clear() {
    for (auto& [token, handler] : registered) handler->Release();
    registered.clear();
  }
};

// The web view object. Its constructor points the shared view_events() callbacks at this instance,
// and the page play raises events through those callbacks. close() and the destructor reset the
// callbacks, so raises stop reaching handlers.
struct WebView : StubsOf<ICoreWebView2>::type {
  // settings_ holds the object make_settings returns for the view's whole life. It is released
  // only in the destructor.
  explicit WebView(HWND window) : window_(window), settings_(make_settings()) { wire_events(); }
  ~WebView() override {
    // The callbacks capture this. They are emptied first, so that nothing raised afterwards can
    // reach a view being destroyed.
    view_events() = ViewEvents{};
    settings_->Release();
    // If close() already ran, these lists are empty and the clears release nothing.
    navigation_.clear();
    new_window_.clear();
    messages_.clear();
    resources_.clear();
    process_failed_.clear();
  }

  // The controller's Close, or the end of the browser process: the engine
  // lets go of every handler.
  void close() {
    // Closing keeps the settings, the source and the filters. It only cuts the view off from
    // events and lets go of every handler, so calls on the view still answer afterwards.
    view_events() = ViewEvents{};
    navigation_.clear();
    new_window_.clear();
    messages_.clear();
    resources_.clear();
    process_failed_.clear();
  }

  // The call is recorded even when the out pointer is null. Every call hands out the same settings
  // object with one added reference.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    record_call("ICoreWebView2::get_Settings");
    if (settings == nullptr) return E_POINTER;
    *settings = settings_;
    settings_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return task_string(source_, uri); }
  // The record includes whether the program's window was visible at the moment of the call. Only
  // the first navigation starts the page play. For example, after Navigate("a") and then
  // Navigate("b"), the play runs once for "a" while get_Source reads "b".
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    record_call("ICoreWebView2::Navigate", {{"uri", utf8(uri)}, {"window_visible", IsWindowVisible(window_) != FALSE}});
    if (uri == nullptr) return E_INVALIDARG;
    // An empty address leaves source_ empty, so the next Navigate still counts as the first.
    const bool first = source_.empty();
    source_ = uri;
    if (first) {
      // The text is copied, because the deferred play runs after Navigate returns and the caller's
      // pointer may no longer be valid.
      const std::wstring page = uri;
      // later defers the start, so the play begins only after the program's Navigate call has
      // returned.
      later([page] { start_play(page); });
    }
    return S_OK;
  }
  // All five add_ methods draw on next_token_, so a token is unique across every event kind of one
  // view.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    return navigation_.add("ICoreWebView2::add_NavigationStarting", handler, token, next_token_);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override {
    return navigation_.remove("ICoreWebView2::remove_NavigationStarting", token);
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    return new_window_.add("ICoreWebView2::add_NewWindowRequested", handler, token, next_token_);
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override {
    return new_window_.remove("ICoreWebView2::remove_NewWindowRequested", token);
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    return messages_.add("ICoreWebView2::add_WebMessageReceived", handler, token, next_token_);
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override {
    return messages_.remove("ICoreWebView2::remove_WebMessageReceived", token);
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override {
    return process_failed_.add("ICoreWebView2::add_ProcessFailed", handler, token, next_token_);
  }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override {
    return process_failed_.remove("ICoreWebView2::remove_ProcessFailed", token);
  }
  // Nothing is reloaded here. A pending after_reload() action is taken out, leaving null behind,
  // and scheduled once through later. A second Reload with no new action only adds a record.
  HRESULT STDMETHODCALLTYPE Reload() override {
    record_call("ICoreWebView2::Reload", {{"window_visible", IsWindowVisible(window_) != FALSE}});
    if (after_reload()) later(std::exchange(after_reload(), nullptr));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
    return resources_.add("ICoreWebView2::add_WebResourceRequested", handler, token, next_token_);
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override {
    return resources_.remove("ICoreWebView2::remove_WebResourceRequested", token);
  }
  // The record says whether the view had navigated yet. Filters only accumulate, and a duplicate
  // is stored again; this changes nothing, because matching only asks whether any filter matches.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR const uri,
                                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT const context) override {
    record_call("ICoreWebView2::AddWebResourceRequestedFilter",
                {{"uri", utf8(uri)}, {"context", static_cast<int>(context)}, {"navigated", !source_.empty()}});
    if (uri == nullptr) return E_INVALIDARG;
    filters_.emplace_back(uri, context);
    return S_OK;
  }
  // The script is counted, kept in injected_scripts() and saved as script-N.js before the null
  // check, so N advances even on a refused call. Completion reports the id "script-N" later, never
  // during this call.
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    const std::string text = utf8(script);
    // Scripts are numbered from 1 for each view.
    const int number = ++scripts_;
    injected_scripts().push_back(text);
    const std::wstring file = save_file(L"script-" + std::to_wstring(number) + L".js", text);
    record_call("ICoreWebView2::AddScriptToExecuteOnDocumentCreated",
                {{"file", utf8(file)}, {"bytes", text.size()}, {"navigated", !source_.empty()}});
    if (script == nullptr) return E_INVALIDARG;
    // When the hang option is "script", the completion handler is never invoked and no reference
    // to it is taken. The program is then left waiting for that completion.
    if (handler != nullptr && options().hang != "script") {
      // This reference keeps the handler alive until the deferred Invoke, and it is released right
      // after that call.
      handler->AddRef();
      later([handler, number] {
        const std::wstring id = L"script-" + std::to_wstring(number);
        const HRESULT answer = handler->Invoke(S_OK, id.c_str());
        record({{"invoked", "script added"}, {"returned", answer}});
        handler->Release();
      });
    }
    return S_OK;
  }
  // The text goes to the page as it is, with no check that it is JSON.
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    const std::string text = utf8(json);
    record_call("ICoreWebView2::PostWebMessageAsJson", {{"json", text}});
    page_message(text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    // The text is wrapped as a JSON string, so hi reaches the page as "hi" with quotes, and any
    // embedded quotes are escaped. The page therefore always receives JSON, as it does from
    // PostWebMessageAsJson.
    const std::string message = nlohmann::json(utf8(text)).dump();
    record_call("ICoreWebView2::PostWebMessageAsString", {{"json", message}});
    page_message(message);
    return S_OK;
  }

 private:
  // Each callback answers "nobody is listening" (nullopt or false) when its kind has no handlers,
  // so the play can tell that apart from a handler's answer. Each one holds a reference on the
  // view while its handlers run.
  void wire_events() {
    ViewEvents& events = view_events();
    // The navigation id advances only on raises that reach handlers. The result is the cancel flag
    // as the last handler left it.
    events.navigation_starting = [this](const std::wstring& uri) -> std::optional<bool> {
      if (navigation_.registered.empty()) return std::nullopt;
      auto* args = new NavigationStartingArgs(uri, ++navigations_);
      // The view is pinned, so a handler that releases it cannot destroy it while the loop still
      // runs.
      AddRef();
      // The loop runs over a copy of the list, so a handler that adds or removes handlers during
      // its call does not disturb the iteration.
      for (auto& [token, handler] : std::vector(navigation_.registered)) handler->Invoke(this, args);
      // The flag is read before the args are released, since the args may be destroyed by that
      // Release.
      const bool cancelled = args->cancel_ != FALSE;
      args->Release();
      Release();
      return cancelled;
    };
    events.resource = [this](const std::wstring& uri,
                             COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) -> std::optional<ServedResponse> {
      bool filtered = false;
      for (const auto& [pattern, filter_context] : filters_) {
        if ((filter_context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter_context == context) &&
            glob_matches(pattern, uri)) {
          filtered = true;
        }
      }
      // With no matching filter or no handler, the result is nullopt, and the play is left to
      // decide on its own what to serve.
      if (!filtered || resources_.registered.empty()) return std::nullopt;
      auto* args = new ResourceArgs(uri, context);
      AddRef();
      for (auto& [token, handler] : std::vector(resources_.registered)) handler->Invoke(this, args);
      // If no handler put a response, or our_response does not recognise the one put, served stays
      // default-constructed. The returned optional is still engaged in that case.
      ServedResponse served;
      if (Response* response = our_response(args->response_)) served = response->served();
      args->Release();
      Release();
      return served;
    };
    // Handlers return nothing that is read here, so the answer is only whether any handler was
    // there to receive the message.
    events.message = [this](const std::wstring& source, const std::string& json) {
      if (messages_.registered.empty()) return false;
      auto* args = new MessageArgs(source, json);
      AddRef();
      for (auto& [token, handler] : std::vector(messages_.registered)) handler->Invoke(this, args);
      args->Release();
      Release();
      return true;
    };
    events.process_failed = [this](COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
      if (process_failed_.registered.empty()) return false;
      auto* args = new ProcessFailedArgs(kind);
      AddRef();
      for (auto& [token, handler] : std::vector(process_failed_.registered)) handler->Invoke(this, args);
      args->Release();
      // The web view is closed with its browser process.
      if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) close();
      Release();
      return true;
    };
    events.new_window = [this](const std::wstring& uri) -> std::optional<ViewEvents::NewWindow> {
      if (new_window_.registered.empty()) return std::nullopt;
      auto* args = new NewWindowArgs(uri);
      AddRef();
      for (auto& [token, handler] : std::vector(new_window_.registered)) handler->Invoke(this, args);
      // Both facts are read before the args are released, because the args' destructor releases
      // any view a handler put.
      ViewEvents::NewWindow outcome{args->handled_ != FALSE, args->new_window_ != nullptr};
      args->Release();
      Release();
      return outcome;
    };
  }

  HWND window_;
  ICoreWebView2Settings* settings_;
  std::wstring source_;
  // Each entry is a pattern and a context, in the order added; entries are never removed. The
  // resource callback reads them.
  std::vector<std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters_;
  Handlers<ICoreWebView2NavigationStartingEventHandler> navigation_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Handlers<ICoreWebView2WebMessageReceivedEventHandler> messages_;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> resources_;
  Handlers<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  // This counter is shared by the five handler lists, and the first token it hands out is 1.
  INT64 next_token_ = 0;
  // This counter numbers NavigationStarting raises that reach handlers; the first one gets 1.
  UINT64 navigations_ = 0;
  // This counter numbers the added scripts, both for their saved file names and for the ids their
  // completions report.
  int scripts_ = 0;
};

}  // namespace

// Each call makes a new view and wires the shared event callbacks to it, replacing those of any
// earlier view.
ICoreWebView2* make_web_view(HWND window) { return new WebView(window); }
// The pointer must be one that make_web_view returned, because it is cast straight to WebView.
void close_web_view(ICoreWebView2* view) { static_cast<WebView*>(view)->close(); }

}  // namespace vsi::standin
