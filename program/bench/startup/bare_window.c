/* The start-up benchmark's yardstick: the web engine's own floor, a bare
   GTK window with one web view on a one-line right-to-left page and every
   setting left at the engine's defaults. Once the page has loaded it prints
   "timings" and the page's timings (see page_timings.h), then "paused", and
   ends when a line comes on standard input, the same exchange as the
   installer's start-up host. */
#include <stdio.h>
#include <stdlib.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "page_timings.h"

static const char page[] =
    "<!DOCTYPE html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"UTF-8\"></head>"
    "<body><p>\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7</p></body></html>";

static void on_timings(GObject* view, GAsyncResult* result, gpointer data) {
  (void)data;
  GError* error = NULL;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == NULL) {
    fprintf(stderr, "bare window: %s\n", error->message);
    exit(1);
  }
  char* json = jsc_value_to_string(value);
  printf("timings %s\npaused\n", json);
  fflush(stdout);
  g_free(json);
  g_object_unref(value);
  char line[16];
  if (fgets(line, sizeof line, stdin) == NULL) exit(1);
  gtk_main_quit();
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, VSI_PAGE_TIMINGS_BODY, -1, NULL, NULL, NULL, NULL, on_timings,
                                                 NULL);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 550);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
