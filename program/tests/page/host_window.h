// What the test host does to the real windows from outside the page: find
// the window "main", read and change its maximised state, and answer the
// native file dialog the way a player would.
#pragma once

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

namespace vsi::page_test {

// The shell's top-level window (not a dialog); null when there is none.
GtkWindow* find_main_window();

// The X window of a realised GTK window.
unsigned long x_window_of(GtkWindow* window);

// {maximized, width, height}
nlohmann::json window_state(GtkWindow* window);

struct DialogPlan {
  bool choose = false;   // false: cancel
  std::string path;      // the file to choose
};

// Waits for the next file-open dialog, hands `seen` what it offers
// ({title, filters: [{name, takesExe, takesOther}], multiple, action}) and
// then chooses the plan's file or cancels.
void answer_next_dialog(DialogPlan plan, std::function<void(nlohmann::json)> seen);

}  // namespace vsi::page_test
