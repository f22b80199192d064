// The compiled-in configuration handed to the web-view shell at start-up.
// Every field holds the value the configuration fixes, whether or not this
// platform's backend acts on it: a field marked "not read" is part of the
// configuration all the same and stays, so that each backend takes what
// it needs from one record.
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
  bool minimizable = true;    // not read: the page draws its own buttons
  bool maximizable = true;    // not read: the page draws its own buttons
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool transparent = false;
  bool decorations = true;
  bool always_on_top = false;
  bool content_protected = false;  // not read: off, nothing to protect
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;   // not read: drops open nothing unless the page takes them
};

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
};

struct AppSettings {
  // Identity; name and version are not read at run time (the build writes
  // them into the Windows version resource)
  std::string product_name;
  std::string version;
  std::string identifier;     // reverse-domain; names the web engine's data folder
  // Page source; the directory is not read at run time (the build embeds
  // it as the page tables)
  std::string page_directory;
  bool global_script_object = true;
  // Security
  std::string content_security_policy;
  // The serving switches below are not read: the served policy always adds
  // the script digests and the style nonce, never freezes prototypes,
  // answers commands of the program's own page only and serves one scheme.
  bool modify_script_src = true;
  bool modify_style_src = true;
  bool freeze_prototype = false;
  std::vector<std::string> remote_command_origins;  // none
  bool https_scheme = true;
  // Windows
  std::vector<WindowSettings> windows;
};

// Handed to the shell beside AppSettings; nothing at run time shows it.
struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
};

}  // namespace vsi
