// The window "main": a GTK window built from the window settings, holding
// the web view. Without a system frame the window resizes from presses near
// its border and moves from the page's drag regions; its background stays
// transparent where the page draws nothing.
#include <string>

#include "shell/gtk/gtk_shell_app.h"
#include "shell/resize_edge.h"

namespace vsi {
namespace {

GdkWindowEdge gdk_edge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::north: return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::south: return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::east: return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::west: return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::north_west: return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::north_east: return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::south_west: return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::south_east:
    case ResizeEdge::none: break;
  }
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

const char* cursor_name(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::north: return "n-resize";
    case ResizeEdge::south: return "s-resize";
    case ResizeEdge::east: return "e-resize";
    case ResizeEdge::west: return "w-resize";
    case ResizeEdge::north_west: return "nw-resize";
    case ResizeEdge::north_east: return "ne-resize";
    case ResizeEdge::south_west: return "sw-resize";
    case ResizeEdge::south_east: return "se-resize";
    case ResizeEdge::none: break;
  }
  return "default";
}

// The resize edge under a point of the view, none while the window is
// maximised or not resizable.
ResizeEdge edge_under(const ShellApp& app, GtkWidget* view, double x, double y) {
  if (!gtk_window_get_resizable(app.window) || gtk_window_is_maximized(app.window)) return ResizeEdge::none;
  return resize_edge_at(x, y, gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view));
}

gboolean on_button_press(GtkWidget* view, GdkEventButton* event, gpointer data) {
  ShellApp& app = *static_cast<ShellApp*>(data);
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  app.press = PointerPress{true, event->button, static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                           event->time};
  const ResizeEdge edge = event->button == 1 ? edge_under(app, view, event->x, event->y) : ResizeEdge::none;
  if (edge == ResizeEdge::none) return FALSE;  // the page takes the press
  app.press.held = false;
  gtk_window_begin_resize_drag(app.window, gdk_edge(edge), static_cast<gint>(event->button), app.press.root_x,
                               app.press.root_y, event->time);
  return TRUE;
}

gboolean on_button_release(GtkWidget*, GdkEventButton*, gpointer data) {
  static_cast<ShellApp*>(data)->press.held = false;
  return FALSE;
}

// Shows a resize cursor along the border; the page's cursor elsewhere.
gboolean on_motion(GtkWidget* view, GdkEventMotion* event, gpointer data) {
  ShellApp& app = *static_cast<ShellApp*>(data);
  const ResizeEdge edge = (event->state & GDK_BUTTON1_MASK) ? ResizeEdge::none : edge_under(app, view, event->x, event->y);
  GdkWindow* window = gtk_widget_get_window(view);
  if (edge != ResizeEdge::none) {
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(view), cursor_name(edge));
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
    app.edge_cursor_shown = true;
    return TRUE;
  }
  if (app.edge_cursor_shown) {
    gdk_window_set_cursor(window, nullptr);
    app.edge_cursor_shown = false;
  }
  return FALSE;
}

// Clears the window to full transparency before the view draws on it.
gboolean on_draw_window(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

// The view never leaves the application origin: links, dropped files and
// scripts that would load another address change nothing, and no second
// window opens. Nor does it reload or load a document of its history, whatever
// asks for it (the engine, a script): the page is a program's one view, and
// a reload would throw its state away. (A step between history entries of
// the same document, which the page could make with pushState, loads nothing
// and never comes here.)
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string prefix = std::string(shell_origin) + "/";
  if (kind == WEBKIT_NAVIGATION_TYPE_RELOAD || kind == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD || uri == nullptr ||
      !std::string_view(uri).starts_with(prefix)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// The engine's own context menu (back, forward, reload and the rest of a
// browser's) never shows; the page still gets its contextmenu event.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  ShellApp& app = *static_cast<ShellApp*>(data);
  app.window = nullptr;
  app.view = nullptr;
  gtk_main_quit();
}

WebKitSettings* engine_settings() {
  // Only what the page uses is switched on.
  return webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "enable-page-cache", FALSE, "enable-webaudio", FALSE, "enable-webgl", FALSE,
      "enable-media", FALSE, "enable-media-stream", FALSE, "enable-mediasource", FALSE, "enable-encrypted-media",
      FALSE, "enable-webrtc", FALSE, "enable-html5-database", FALSE, "enable-html5-local-storage", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, "enable-fullscreen", FALSE,
      "javascript-can-open-windows-automatically", FALSE, "enable-spatial-navigation", FALSE, nullptr);
}

void set_window_icon(GtkWindow* window, const WindowIcon& icon) {
  if (icon.rgba.empty()) return;
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  g_bytes_unref(bytes);
}

// The page learns of a change of size from the resize event and then asks
// whether the window is maximised; the window manager may report the new
// state only after the new size, so a change of state is a resize event too.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* app = static_cast<ShellApp*>(data);
  if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0 && app->view != nullptr) {
    webkit_web_view_evaluate_javascript(app->view, "window.dispatchEvent(new Event('resize'))", -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
  return FALSE;
}

void make_transparent(GtkWidget* window, WebKitWebView* view) {
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
    gtk_widget_set_visual(window, visual);
  }
  gtk_widget_set_app_paintable(window, TRUE);
  g_signal_connect(window, "draw", G_CALLBACK(on_draw_window), nullptr);
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

}  // namespace

Status<std::string> create_main_window(ShellApp& app) {
  const WindowSettings& settings = app.input.settings.windows.front();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (window == nullptr) return fail(std::string("the window could not be created"));
  app.window = GTK_WINDOW(window);

  gtk_window_set_title(app.window, settings.title.c_str());
  gtk_window_set_default_size(app.window, static_cast<gint>(settings.width), static_cast<gint>(settings.height));
  if (settings.centered) gtk_window_set_position(app.window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(app.window, settings.resizable);
  gtk_window_set_deletable(app.window, settings.closable);
  gtk_window_set_decorated(app.window, settings.decorations);
  gtk_window_set_keep_above(app.window, settings.always_on_top);
  gtk_window_set_skip_taskbar_hint(app.window, settings.skip_taskbar);
  gtk_window_set_accept_focus(app.window, settings.focus);
  gtk_window_set_focus_on_map(app.window, settings.focus);
  set_window_icon(app.window, app.input.window_icon);

  WebKitSettings* engine = engine_settings();
  app.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.context, "user-content-manager",
                                          app.content, "settings", engine, nullptr));
  g_object_unref(engine);
  if (app.view == nullptr) return fail(std::string("the web view could not be created"));
  if (settings.transparent) make_transparent(window, app.view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(app.view));

  GtkWidget* view = GTK_WIDGET(app.view);
  gtk_widget_add_events(view, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), &app);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), &app);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), &app);
  g_signal_connect(app.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(app.view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &app);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &app);

  if (settings.maximized) gtk_window_maximize(app.window);
  if (settings.fullscreen) gtk_window_fullscreen(app.window);
  return Ok{};
}

}  // namespace vsi
