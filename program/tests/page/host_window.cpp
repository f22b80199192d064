/*
 * Drives real GTK windows from the test host. find_toplevel scans the toplevel list for the first
 * window a predicate accepts, and find_main_window, x_window_of and window_state build on it.
 * answer_next_dialog hands a heap-allocated DialogWait to a 20 ms GLib timeout. On each tick
 * poll_dialog looks for a mapped file chooser, selects the planned file if one is planned, reports
 * the dialog's title, filters and mode to `seen`, and then accepts or cancels it. The timeout
 * deletes the DialogWait whether it answers the dialog or gives up.
 */
#include "host_window.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include <gdk/gdkx.h>

namespace vsi::page_test {
namespace {

// Returns the first match in list order, or null. Only the list is freed, because
// gtk_window_list_toplevels does not give the caller references to the windows.
template <typename Predicate>
GtkWindow* find_toplevel(Predicate wanted) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = toplevels; item != nullptr && found == nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (wanted(window)) found = window;
  }
  g_list_free(toplevels);
  return found;
}

bool filter_takes(GtkFileFilter* filter, const char* name) {
  // Both the file name and the display name are set to `name`, so a filter sees the name whichever
  // field it matches on.
  GtkFileFilterInfo info{};
  info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME);
  info.filename = name;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info);
}

bool filter_takes_any(GtkFileFilter* filter, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (filter_takes(filter, name)) return true;
  }
  return false;
}

nlohmann::json describe_dialog(GtkFileChooser* chooser) {
  nlohmann::json filters = nlohmann::json::array();
  GSList* list = gtk_file_chooser_list_filters(chooser);
  for (GSList* item = list; item != nullptr; item = item->next) {
    GtkFileFilter* filter = GTK_FILE_FILTER(item->data);
    const char* name = gtk_file_filter_get_name(filter);
    // takesExe needs the filter to accept both "Game.EXE" and "game.exe", so a filter that matches
    // only one case fails. takesOther is true if it accepts any of the near-miss names.
    filters.push_back({{"name", name != nullptr ? name : ""},
                       {"takesExe", filter_takes(filter, "Game.EXE") && filter_takes(filter, "game.exe")},
                       {"takesOther", filter_takes_any(filter, {"game.txt", "game.bat", "game.com", "gameexe",
                                                                "game.exe.txt", "game"})}});
  }
  g_slist_free(list);
  const GtkFileChooserAction action = gtk_file_chooser_get_action(chooser);
  const char* title = gtk_window_get_title(GTK_WINDOW(chooser));
  return {{"title", title != nullptr ? title : ""},
          {"filters", filters},
          {"multiple", static_cast<bool>(gtk_file_chooser_get_select_multiple(chooser))},
          {"action", action == GTK_FILE_CHOOSER_ACTION_OPEN ? "open" : "other"}};
}

// poll_dialog owns and deletes this. `dialog` stays null until a mapped chooser is found, and from
// then on the same widget is used on every tick.
struct DialogWait {
  DialogPlan plan;
  std::function<void(nlohmann::json)> seen;
  GtkWidget* dialog = nullptr;  // once found
  int ticks_left = 500;         // 10 s at 20 ms
};

bool chosen_file_is_selected(GtkFileChooser* chooser, const std::string& path) {
  gchar* selected = gtk_file_chooser_get_filename(chooser);
  const bool same = selected != nullptr && path == selected;
  g_free(selected);
  return same;
}

// With ticks_left at 500, each tick first decrements it. The 501st tick takes it to -1 and gives
// up without calling `seen`, which is about 10 s at 20 ms per tick.
gboolean poll_dialog(gpointer data) {
  auto* wait = static_cast<DialogWait*>(data);
  if (--wait->ticks_left < 0) {
    delete wait;
    return G_SOURCE_REMOVE;
  }
  if (wait->dialog == nullptr) {
    GtkWindow* dialog = find_toplevel([](GtkWindow* window) {
      return GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_mapped(GTK_WIDGET(window));
    });
    if (dialog == nullptr) return G_SOURCE_CONTINUE;
    wait->dialog = GTK_WIDGET(dialog);
    // The filename is set once, on the tick that finds the dialog. Later ticks only check for it.
    if (wait->plan.choose) gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), wait->plan.path.c_str());
  }
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(wait->dialog);
  // Polling continues until the chooser reports the planned path as its selection, so the dialog
  // is described and accepted only with that file chosen.
  if (wait->plan.choose && !chosen_file_is_selected(chooser, wait->plan.path)) return G_SOURCE_CONTINUE;
  wait->seen(describe_dialog(chooser));
  // The dialog is answered only after `seen` has been given its description.
  gtk_dialog_response(GTK_DIALOG(wait->dialog), wait->plan.choose ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
  delete wait;
  return G_SOURCE_REMOVE;
}

}  // namespace

// Dialogs are excluded, so an open file chooser is not taken for the main window.
GtkWindow* find_main_window() {
  return find_toplevel([](GtkWindow* window) {
    return gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && !GTK_IS_DIALOG(window);
  });
}

// The window must be realised, because an unrealised widget has no GdkWindow to read the X id
// from.
unsigned long x_window_of(GtkWindow* window) {
  return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
}

nlohmann::json window_state(GtkWindow* window) {
  gint width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  return {{"maximized", static_cast<bool>(gtk_window_is_maximized(window))}, {"width", width}, {"height", height}};
}

void answer_next_dialog(DialogPlan plan, std::function<void(nlohmann::json)> seen) {
  // The DialogWait passes to the timeout, and poll_dialog is the only place that deletes it.
  g_timeout_add(20, poll_dialog, new DialogWait{std::move(plan), std::move(seen)});
}

}  // namespace vsi::page_test
