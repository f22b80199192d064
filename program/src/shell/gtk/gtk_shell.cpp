// Building and running the application on GTK 3 and WebKitGTK.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/gtk/gtk_shell_app.h"
#include "shell/shell_build_check.h"

namespace vsi {

// A scheme of the program's own, which WebKitGTK lets it serve.
const char* const shell_origin = "vsi://localhost";

namespace {

bool on_main_thread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

// The folder named after the identifier in the user's data folder
// ($XDG_DATA_HOME, by default ~/.local/share), created with its parents.
Result<std::string, std::string> engine_data_folder(const std::string& identifier) {
  gchar* path = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
  std::string folder = path;
  g_free(path);
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    const int error = errno;
    return fail("the web engine's data folder " + folder + " could not be created: " + std::strerror(error));
  }
  return folder;
}

// The web engine composites the page's layers (the backdrop blurs need it)
// but paints their content on the CPU. Painting with the GPU keeps a GL
// context and the GPU painter's texture caches in the web process: for this
// small, still page that costs about a quarter of the window's memory (with
// the software GL of a machine without a GPU) and buys no speed. The engine
// reads the switch from the environment, which its processes inherit; a
// value the user set is kept.
void paint_on_cpu() { g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE); }

void create_web_context(ShellApp& app, const std::string& data_folder) {
  paint_on_cpu();
  const std::string cache_folder = data_folder + "/cache";
  app.data_manager = webkit_website_data_manager_new("base-data-directory", data_folder.c_str(),
                                                     "base-cache-directory", cache_folder.c_str(), nullptr);
  app.context = webkit_web_context_new_with_website_data_manager(app.data_manager);
  webkit_web_context_set_cache_model(app.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_page_scheme(app);
}

Status<std::string> build(ShellApp& app) {
  if (!on_main_thread()) return fail(std::string("the event loop must be created on the process's main thread"));
  auto key = make_call_key();
  if (!key) return fail(std::move(key).error());
  app.call_key = std::move(key).value();
  if (!gtk_init_check(nullptr, nullptr)) return fail(std::string("no display could be opened"));

  auto data_folder = engine_data_folder(app.input.settings.identifier);
  if (!data_folder) return fail(std::move(data_folder).error());
  create_web_context(app, *data_folder);
  if (auto channel = install_call_channel(app); !channel) return channel;
  if (auto window = create_main_window(app); !window) return window;

  const WindowSettings& settings = app.input.settings.windows.front();
  const std::string address = std::string(shell_origin) + "/" + settings.url;
  webkit_web_view_load_uri(app.view, address.c_str());
  if (settings.visible) {
    gtk_widget_show_all(GTK_WIDGET(app.window));
    if (settings.focus) gtk_widget_grab_focus(GTK_WIDGET(app.view));
  }
  return Ok{};
}

}  // namespace

void ShellAppDeleter::operator()(ShellApp* app) const {
  if (app == nullptr) return;
  if (app->window != nullptr) gtk_widget_destroy(GTK_WIDGET(app->window));
  if (app->content != nullptr) g_object_unref(app->content);
  if (app->context != nullptr) g_object_unref(app->context);
  if (app->data_manager != nullptr) g_object_unref(app->data_manager);
  delete app;
}

Result<std::unique_ptr<ShellApp, ShellAppDeleter>, std::string> build_shell(ShellBuilder builder,
                                                                            ShellBuildInput input) {
  if (auto checked = check_build_input(input); !checked) return fail(std::move(checked).error());
  std::unique_ptr<ShellApp, ShellAppDeleter> app(new ShellApp{});
  app->handler = std::move(builder.handler);
  app->input = std::move(input);
  if (auto built = build(*app); !built) return fail(std::move(built).error());
  return app;
}

void run_shell(std::unique_ptr<ShellApp, ShellAppDeleter> app) {
  gtk_main();
  // The window is gone; releasing the web context stops the engine's
  // processes before the process ends.
  app.reset();
  std::fflush(nullptr);
  std::exit(0);
}

}  // namespace vsi
