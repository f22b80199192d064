// The compiled-in configuration handed to the web-view shell at start-up.
#pragma once

#include <string>
#include <vector>

namespace vsi {

struct WindowSettings {
  std::string label;
  std::string url;            // a path under the application origin
  std::string title;
  double width = 0;           // logical pixels
  double height = 0;
  bool centered = false;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool transparent = false;
  bool decorations = true;
  bool always_on_top = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
};

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
};

struct AppSettings {
  // Identity
  std::string product_name;
  std::string version;
  std::string identifier;     // reverse-domain; names the web engine's data folder
  // Page source
  std::string page_directory;
  bool global_script_object = true;
  // Security
  std::string content_security_policy;
  bool modify_script_src = true;
  bool modify_style_src = true;
  bool freeze_prototype = false;
  std::vector<std::string> remote_command_origins;  // none
  bool https_scheme = true;
  // Windows
  std::vector<WindowSettings> windows;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
};

}  // namespace vsi
