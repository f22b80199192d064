// The call channel: the injected script posts each call as a JSON text to
// the message handler "vsi" and gets its answer envelope back. A call is
// taken only with the per-launch key and while the view shows the
// application's page; a command call then goes to the registered handler,
// a shell call to the shell's own facilities.
#include <memory>
#include <string>
#include <utility>

#include "shell/global_script.h"
#include "shell/gtk/gtk_shell_app.h"

namespace vsi {
namespace {

constexpr const char* channel_name = "vsi";

// Owns one reply of WebKit; the first answer is sent, a reply dropped
// without an answer is rejected, so that no promise of the page hangs.
//
// The answer travels as the reply's error text, never as a script value.
// WebKitGTK turns a reply value into its message under a script context of
// its own, which it drops after ten idle seconds and makes anew; a value made
// in the context of a call answered later (a file dialog kept open that long)
// belongs to another engine instance by then, and handing it over corrupts
// the engine's string table: the process crashed later, when the engine
// released its context. The text needs no context at all, and the channel's
// script reads the envelope back out of the rejection.
class PendingReply {
 public:
  explicit PendingReply(WebKitScriptMessageReply* reply) : reply_(webkit_script_message_reply_ref(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    send(reject_envelope("the call was dropped without an answer"));
    webkit_script_message_reply_unref(reply_);
  }

  void send(const std::string& envelope) {
    if (answered_) return;
    answered_ = true;
    webkit_script_message_reply_return_error_message(reply_, envelope.c_str());
  }

 private:
  WebKitScriptMessageReply* reply_;
  bool answered_ = false;
};

CallReply reply_through(std::shared_ptr<PendingReply> pending) {
  return CallReply{
      [pending](const nlohmann::json& value) { pending->send(resolve_envelope(value)); },
      [pending](const nlohmann::json& error) { pending->send(reject_envelope(error)); },
  };
}

void take_call(ShellApp& app, JSCValue* value, const CallReply& reply) {
  if (!view_shows_application_page(app)) {
    reply.reject("the call does not come from the application's page");
    return;
  }
  if (!jsc_value_is_string(value)) {
    reply.reject("the call is not a text");
    return;
  }
  gchar* raw = jsc_value_to_string(value);
  const std::string text = raw != nullptr ? raw : "";
  g_free(raw);

  route_call(text, app.call_key, app.input.settings.windows.front().label, app.handler,
             [&app](const ShellMessage& message, const CallReply& answer) { answer_shell_facility(app, message, answer); },
             reply);
}

gboolean on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* webkit_reply,
                 gpointer data) {
  ShellApp& app = *static_cast<ShellApp*>(data);
  const CallReply reply = reply_through(std::make_shared<PendingReply>(webkit_reply));
  take_call(app, value, reply);  // route_call lets nothing thrown unwind through WebKit's frames
  return TRUE;
}

void add_script(WebKitUserContentManager* content, const std::string& source,
                WebKitUserScriptInjectionTime when, const char* const* allow_list) {
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when,
                                                    allow_list, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

Status<std::string> install_call_channel(ShellApp& app) {
  app.content = webkit_user_content_manager_new();
  g_signal_connect(app.content, (std::string("script-message-with-reply-received::") + channel_name).c_str(),
                   G_CALLBACK(on_call), &app);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(app.content, channel_name, nullptr)) {
    return fail(std::string("the web engine refused the shell's call channel"));
  }

  const std::string origin_pattern = std::string(shell_origin) + "/*";
  const char* const allow_list[] = {origin_pattern.c_str(), nullptr};
  // The envelope comes back as the rejection's message (PendingReply); a
  // rejection without one, such as the engine's own, is no envelope.
  const std::string post = std::string("((handler) => (text) => handler.postMessage(text).then(() => '', ") +
                           "(error) => (error && typeof error.message === 'string' ? error.message : '')))" +
                           "(window.webkit.messageHandlers." + channel_name + ")";
  if (app.input.settings.global_script_object) {
    add_script(app.content, shell_global_script(app.call_key, post), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
               allow_list);
  }
  for (const std::string& script : app.input.test_scripts) {
    add_script(app.content, script, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, allow_list);
  }
  return Ok{};
}

bool view_shows_application_page(const ShellApp& app) {
  if (app.view == nullptr) return false;
  const char* uri = webkit_web_view_get_uri(app.view);
  if (uri == nullptr) return false;
  const std::string prefix = std::string(shell_origin) + "/";
  return std::string_view(uri).starts_with(prefix);
}

}  // namespace vsi
