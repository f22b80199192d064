/*
 * Builds the compiled-in settings handed to the shell: app_settings with its one window, and
 * package_info with a version parsed from product_version at compile time.
 */
#include "main/app_config.h"

namespace vsi {
namespace {

// "major.minor.patch" of decimal digits; the compiled-in version always parses.
constexpr SemanticVersion parse_version(std::string_view text) {
  unsigned parts[3] = {0, 0, 0};
  std::size_t part = 0;
  // Each digit extends the current part, so "12" gives 1 * 10 + 2; a dot moves to the next part,
  // and digits after a third dot are dropped.
  for (const char c : text) {
    if (c == '.') {
      ++part;
    } else if (part < 3) {
      parts[part] = parts[part] * 10 + static_cast<unsigned>(c - '0');
    }
  }
  // "1.0.0" yields major 1, minor 0, patch 0.
  return SemanticVersion{parts[0], parts[1], parts[2]};
}
// Changing product_version stops compilation until these expected numbers are changed with it.
static_assert(parse_version(product_version).major == 1 && parse_version(product_version).minor == 0 &&
              parse_version(product_version).patch == 0);

WindowSettings main_window() {
  WindowSettings window;
  window.label = "main";
  window.url = "index.html";
  window.title = std::string(main_window_title);
  window.width = 800;
  window.height = 550;
  window.centered = true;
  window.resizable = true;
  window.minimizable = true;
  window.maximizable = true;
  window.closable = true;
  window.fullscreen = false;
  window.maximized = false;
  window.visible = true;
  window.focus = true;
  window.transparent = true;
  window.decorations = false;
  window.always_on_top = false;
  window.content_protected = false;
  window.skip_taskbar = false;
  window.drag_drop_enabled = true;
  return window;
}

}  // namespace

AppSettings app_settings() {
  AppSettings settings;
  settings.product_name = std::string(product_name);
  settings.version = std::string(product_version);
  settings.identifier = std::string(application_identifier);
  // A path relative to the program's own directory, not a URL.
  settings.page_directory = "../src";
  settings.global_script_object = true;
  settings.content_security_policy = std::string(content_security_policy);
  settings.modify_script_src = true;
  settings.modify_style_src = true;
  settings.freeze_prototype = false;
  // Empty: no remote origin is given command access.
  settings.remote_command_origins = {};
  settings.https_scheme = true;
  // The only window, labelled "main".
  settings.windows = {main_window()};
  return settings;
}

PackageInfo package_info() {
  return PackageInfo{
      .name = std::string(product_name),
      .version = parse_version(product_version),
      .authors = "Orsolt",
      .description = "A desktop application",
  };
}

}  // namespace vsi
