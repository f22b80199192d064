// What the player's eye and hand do to the screen, from outside the host's
// own display connection: a capture shows what the X server holds (what the
// host has drawn but not yet sent is not on screen), and a click goes
// through the server as real input, so that it waits in the host's queue
// while the host's event loop is held, as a player's click would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vsi::page_test {

// A rectangle of a window, in the window's own pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ScreenCapture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel
};

// What the X window `window` shows in `rect`; nothing when the display
// cannot be opened or the rectangle is not wholly inside the window.
std::optional<ScreenCapture> capture_window(unsigned long window, const ScreenRect& rect);

// How alike the patterns of light and dark of two captures of the same size
// are (the correlation of their brightness, -1 to 1): a text keeps its
// likeness while its colours and its ground change. Nothing for captures of
// different sizes or of one flat colour.
std::optional<double> likeness(const ScreenCapture& a, const ScreenCapture& b);

// The share of the pixels (0 to 1) whose brightness differs between two
// captures of the same size by more than a tenth of the range, as an eye
// would see it change. Nothing for captures of different sizes.
std::optional<double> changed_share(const ScreenCapture& a, const ScreenCapture& b);

// The spread of a capture's brightness (0 for one flat colour).
double contrast(const ScreenCapture& capture);

// Saves a capture as a PNG file (to look at); false when it could not.
bool save_capture(const ScreenCapture& capture, const std::string& path);

// Moves the pointer to (x, y) of the X window `window` and clicks the left
// button there; false when the click could not be made.
bool click_window_at(unsigned long window, int x, int y);

// Moves the pointer to (x, y) of the X window `window`, pressing nothing.
bool move_pointer_to(unsigned long window, int x, int y);

// Gives the X window `window` the input focus and presses `keys` there, as
// real input (xdotool's key names: "Tab", "shift+Tab", "Return").
bool press_keys_in(unsigned long window, const std::vector<std::string>& keys);

}  // namespace vsi::page_test
