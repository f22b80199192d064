// The shell's own facilities, answered without the command handler: window
// control, the drag regions' move and maximise, the file-open dialog and
// opening an address in the default browser.
#include <string>
#include <vector>

#include "shell/browser_url.h"
#include "shell/dialog_options.h"
#include "shell/gtk/gtk_shell_app.h"

namespace vsi {
namespace {

struct DialogFilter {
  std::string name;
  std::vector<std::string> patterns;  // "*.[eE][xX][eE]"
};

// "exe" → "*.[eE][xX][eE]", so that the filter takes the extension in any
// letter case.
std::string extension_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    const char lower = static_cast<char>(g_ascii_tolower(c)), upper = static_cast<char>(g_ascii_toupper(c));
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += {'[', lower, upper, ']'};
    }
  }
  return pattern;
}

Result<std::vector<DialogFilter>, std::string> dialog_filters(const nlohmann::json& options) {
  auto checked = dialog_filter_options(options);
  if (!checked) return fail(std::move(checked).error());
  std::vector<DialogFilter> filters;
  for (const DialogFilterOption& option : *checked) {
    DialogFilter filter{option.name, {}};
    for (const std::string& extension : option.extensions) filter.patterns.push_back(extension_pattern(extension));
    filters.push_back(std::move(filter));
  }
  return filters;
}

struct OpenDialog {
  GtkFileChooserNative* chooser;
  CallReply reply;
};

gboolean release_chooser(gpointer chooser) {
  g_object_unref(chooser);
  return G_SOURCE_REMOVE;
}

// The response comes from inside GTK's own chooser (its Open button, or the
// activation of a row or of the location entry); releasing the chooser here
// would destroy that dialog while its widgets are still at work, which then
// reach into their released file list. It is released once the event that
// answered it is over.
void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  g_signal_handlers_disconnect_by_func(dialog, reinterpret_cast<gpointer>(on_dialog_response), data);
  nlohmann::json chosen = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::string(path);
      g_free(path);
    }
  }
  open->reply.resolve(chosen);
  g_idle_add(release_chooser, open->chooser);
  delete open;
}

// GTK's own chooser moves the focus to its location entry on Ctrl+L (or a
// typed "/") a moment before that entry is realized; a key event that comes
// in between has nothing to go to, and GTK would drop it with a critical
// warning on standard error. It is dropped here instead.
gboolean drop_key_without_focus_target(GtkWidget* dialog, GdkEventKey*, gpointer) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
  return focus != nullptr && !gtk_widget_get_realized(focus);
}

// When GTK shows a chooser of its own rather than the desktop portal's, it is
// the file-chooser dialog that stands over `parent`.
void guard_own_chooser(GtkWindow* parent) {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (!GTK_IS_FILE_CHOOSER_DIALOG(window) || gtk_window_get_transient_for(window) != parent ||
        g_object_get_data(G_OBJECT(window), "vsi-key-guard") != nullptr) {
      continue;
    }
    g_object_set_data(G_OBJECT(window), "vsi-key-guard", window);
    g_signal_connect(window, "key-press-event", G_CALLBACK(drop_key_without_focus_target), nullptr);
    g_signal_connect(window, "key-release-event", G_CALLBACK(drop_key_without_focus_target), nullptr);
  }
  g_list_free(toplevels);
}

void open_file_dialog(ShellApp& app, const nlohmann::json& options, const CallReply& reply) {
  auto filters = dialog_filters(options);
  if (!filters) {
    reply.reject(filters.error());
    return;
  }
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(gtk_window_get_title(app.window), app.window,
                                                              GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), FALSE);
  for (const DialogFilter& filter : *filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& pattern : filter.patterns) gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), gtk_filter);  // takes the filter over
  }
  auto* open = new OpenDialog{chooser, reply};
  g_signal_connect(chooser, "response", G_CALLBACK(on_dialog_response), open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  guard_own_chooser(app.window);
}

void open_in_browser(ShellApp& app, const nlohmann::json& args, const CallReply& reply) {
  const auto url = args.find("url");  // end() for arguments that are not an object
  if (url == args.end() || !url->is_string() || !is_browser_url(url->get_ref<const std::string&>())) {
    reply.reject("only http and https addresses are opened in the browser");
    return;
  }
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(app.window, url->get_ref<const std::string&>().c_str(), GDK_CURRENT_TIME, &error)) {
    reply.reject(std::string("the browser could not be started: ") + error->message);
    g_error_free(error);
    return;
  }
  reply.resolve(nullptr);
}

// Starts the move that a press on a drag region asks for, with that press.
void start_move(ShellApp& app) {
  if (!app.press.held || app.press.button != 1) return;
  app.press.held = false;
  gtk_window_begin_move_drag(app.window, static_cast<gint>(app.press.button), app.press.root_x, app.press.root_y,
                             app.press.time);
}

void toggle_maximize(ShellApp& app) {
  if (gtk_window_is_maximized(app.window)) {
    gtk_window_unmaximize(app.window);
  } else {
    gtk_window_maximize(app.window);
  }
}

}  // namespace

void answer_shell_facility(ShellApp& app, const ShellMessage& message, CallReply reply) {
  if (app.window == nullptr) {
    reply.reject("the window is closed");
    return;
  }
  const std::string& name = message.name;
  if (name == "window.isMaximized") {
    reply.resolve(static_cast<bool>(gtk_window_is_maximized(app.window)));
  } else if (name == "window.minimize") {
    gtk_window_iconify(app.window);
    reply.resolve(nullptr);
  } else if (name == "window.maximize") {
    gtk_window_maximize(app.window);
    reply.resolve(nullptr);
  } else if (name == "window.unmaximize") {
    gtk_window_unmaximize(app.window);
    reply.resolve(nullptr);
  } else if (name == "window.toggleMaximize") {
    toggle_maximize(app);
    reply.resolve(nullptr);
  } else if (name == "window.startDragging") {
    start_move(app);
    reply.resolve(nullptr);
  } else if (name == "window.close") {
    reply.resolve(nullptr);
    gtk_window_close(app.window);
  } else if (name == "dialog.open") {
    open_file_dialog(app, message.args, reply);
  } else if (name == "openUrl") {
    open_in_browser(app, message.args, reply);
  } else {
    reply.reject("the shell has no facility " + name);
  }
}

}  // namespace vsi
