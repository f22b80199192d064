// The GTK backend's application record, shared by its parts: the window
// (gtk_window.cpp), the page requests (gtk_scheme.cpp), the call channel
// (gtk_channel.cpp) and the shell's own facilities (gtk_facilities.cpp).
#pragma once

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/call_routing.h"
#include "shell/shell_message.h"
#include "shell/webview_shell.h"

namespace vsi {

// The last button press on the web view, kept for a move that the page's
// drag region asks for just after it.
struct PointerPress {
  bool held = false;  // no release came since
  guint button = 0;
  gint root_x = 0;
  gint root_y = 0;
  guint32 time = 0;
};

struct ShellApp {
  CommandHandler handler;
  ShellBuildInput input;
  std::string call_key;

  WebKitWebsiteDataManager* data_manager = nullptr;
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  GtkWindow* window = nullptr;   // null once the window is destroyed
  WebKitWebView* view = nullptr;

  PointerPress press;
  bool edge_cursor_shown = false;
};

// gtk_window.cpp: the window "main" with its web view, created from the
// settings; the page is not loaded yet.
Status<std::string> create_main_window(ShellApp& app);

// gtk_scheme.cpp: serves the application origin's scheme from the page
// tables.
void register_page_scheme(ShellApp& app);

// gtk_channel.cpp: the message handler and the scripts of the window's
// content manager.
Status<std::string> install_call_channel(ShellApp& app);

// gtk_facilities.cpp: answers one call of a shell facility.
void answer_shell_facility(ShellApp& app, const ShellMessage& message, CallReply reply);

// True when the view shows a page under the application origin.
bool view_shows_application_page(const ShellApp& app);

}  // namespace vsi
