// The call channel on WebView2: the injected script posts each call as
// {id, text} with window.chrome.webview.postMessage, where text is the
// message of shell_message.h; the answer comes back as the web message
// {"id": id, "text": <answer envelope>}. A call is taken only from the
// application origin's top document and with the per-launch key; a command
// call then goes to the registered handler, a shell call to the shell's own
// facilities. Each call is answered exactly once.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/wide_path.h"
#include "shell/global_script.h"
#include "shell/win32/error_text.h"
#include "shell/win32/win32_shell_app.h"

namespace vsi {

// Evaluated once at document start, before any script of the page: the
// function that posts one message text and gives a promise of its answer
// text. Replies are matched by id; anything else that arrives is ignored.
constexpr std::string_view webview2_post_expression = R"js(((webview) => {
  const post = webview.postMessage.bind(webview);
  const waiting = Object.create(null);
  let last = 0;
  webview.addEventListener('message', (event) => {
    const data = event.data;
    if (data === null || typeof data !== 'object' || typeof data.id !== 'number' || typeof data.text !== 'string') return;
    const settle = waiting[data.id];
    if (settle === undefined) return;
    delete waiting[data.id];
    settle(data.text);
  });
  return (text) => new Promise((resolve, reject) => {
    const id = ++last;
    waiting[id] = resolve;
    try {
      post({ id, text });
    } catch (error) {
      delete waiting[id];
      reject(error);
    }
  });
})(window.chrome.webview))js";

namespace {

using win32::ComPtr;

// One call's answer. The first answer is posted; a call dropped without an
// answer is rejected, so that no promise of the page hangs.
class PendingReply {
 public:
  PendingReply(ShellApp& app, nlohmann::json id) : app_(app), id_(std::move(id)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { send(reject_envelope("the call was dropped without an answer")); }

  void send(const std::string& envelope) {
    if (answered_) return;
    answered_ = true;
    if (!app_.webview) return;  // the window has closed
    const nlohmann::json reply{{"id", id_}, {"text", envelope}};
    auto text = win32::utf8_to_utf16(reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (text) app_.webview->PostWebMessageAsJson(text->c_str());
  }

 private:
  ShellApp& app_;
  nlohmann::json id_;
  bool answered_ = false;
};

CallReply reply_through(std::shared_ptr<PendingReply> pending) {
  return CallReply{
      [pending](const nlohmann::json& value) { pending->send(resolve_envelope(value)); },
      [pending](const nlohmann::json& error) { pending->send(reject_envelope(error)); },
  };
}

HRESULT on_message(ShellApp& app, ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR source = nullptr;
  if (FAILED(args->get_Source(&source)) || !is_application_address(win32::take_co_string(source))) return S_OK;
  LPWSTR json = nullptr;
  if (FAILED(args->get_WebMessageAsJson(&json))) return S_OK;
  auto utf8 = win32::utf16_to_utf8(win32::take_co_string(json));
  if (!utf8) return S_OK;
  const nlohmann::json frame = nlohmann::json::parse(*utf8, nullptr, /*allow_exceptions=*/false);
  if (!frame.is_object()) return S_OK;
  const auto id = frame.find("id");
  const auto text = frame.find("text");
  if (id == frame.end() || !id->is_number() || text == frame.end() || !text->is_string()) return S_OK;

  const CallReply reply = reply_through(std::make_shared<PendingReply>(app, *id));
  route_call(text->get_ref<const std::string&>(), app.call_key, app.input.settings.windows.front().label, app.handler,
             [&app](const ShellMessage& message, const CallReply& answer) { answer_shell_facility(app, message, answer); },
             reply);
  return S_OK;
}

// The script runs only in the application origin's top document: a frame
// of another origin never sees the call key.
std::wstring document_script(const ShellApp& app) {
  const std::string origin = nlohmann::json(std::string(shell_origin)).dump();
  const std::string script = "if (window === window.top && window.location.origin === " + origin + ") " +
                             shell_global_script(app.call_key, webview2_post_expression);
  auto wide = win32::utf8_to_utf16(script);
  return wide ? std::move(wide).value() : std::wstring();
}

}  // namespace

Status<std::string> install_call_channel(ShellApp& app) {
  auto handler = win32::make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      [&app](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return on_message(app, args); });
  EventRegistrationToken token{};
  HRESULT result = app.webview->add_WebMessageReceived(handler.get(), &token);
  if (FAILED(result)) return fail("the web view's messages could not be taken: " + win32::hresult_text(result));
  if (!app.input.settings.global_script_object) return Ok{};

  // The script is in place for the first navigation only once the engine
  // has confirmed it.
  auto added = std::make_shared<EngineAnswer>();
  auto completed = win32::make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [added](HRESULT result, LPCWSTR) {
        added->done = true;
        added->result = result;
        return S_OK;
      });
  const std::wstring script = document_script(app);
  return await_engine("the shell's script could not be added to the web view",
                      app.webview->AddScriptToExecuteOnDocumentCreated(script.c_str(), completed.get()), *added);
}

}  // namespace vsi
