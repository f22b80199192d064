// The program's compiled-in configuration: what the entry function hands to
// the web-view shell. Nothing reads a file, an argument or an environment
// variable for it, and nothing changes it after start-up.
#pragma once

#include <string_view>

#include "shell/app_settings.h"

namespace vsi {

inline constexpr std::string_view product_name = "Vornelka Stiquade Arabic Installer";
inline constexpr std::string_view product_version = "1.0.0";
inline constexpr std::string_view application_identifier = "com.vornelka.arabic-installer";
inline constexpr std::string_view content_security_policy =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval' asset: https://* http://*;";
inline constexpr std::string_view main_window_title = "مُثبت تعريب فورنلكا ستيكواد";

// Written before ": " and the shell's description when start-up fails.
inline constexpr std::string_view startup_failure_message = "error while running the installer application";

// Identity, page source, security and the one window "main".
AppSettings app_settings();

// Name, parsed version, authors and description.
PackageInfo package_info();

}  // namespace vsi
