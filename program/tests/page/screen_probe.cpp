/*
 * Looks at and works the X screen from outside the host. capture_window reads a rectangle of a
 * window through a fresh Xlib connection into packed RGB bytes. brightness turns those bytes into
 * per-pixel luma that likeness, contrast and changed_share compare. save_capture writes a capture
 * out as PNG through GdkPixbuf. Pointer and key input goes through the xdotool program, run
 * synchronously, so it arrives as real server input.
 */
#include "screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

namespace vsi::page_test {
namespace {

// Lets unique_ptr close the display connection on every return path.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The bits of a pixel that one mask selects, as 0 to 255.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  // A zero mask would make the shift loop below run forever, so it returns 0 first.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long bits = mask >> shift;
  // This scales the masked bits to 0 to 255. With a mask of 0xF800 the shift is 11 and bits is 31,
  // so a field of 16 gives 16*255/31 = 131.
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / bits);
}

}  // namespace

std::optional<ScreenCapture> capture_window(unsigned long window, const ScreenRect& rect) {
  // A connection of its own reads what the X server holds, not what the host has queued on its own
  // connection.
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (display == nullptr) return std::nullopt;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display.get(), window, &attributes) == 0) return std::nullopt;
  // The rectangle must be non-empty and lie wholly inside the window, otherwise there is no
  // capture.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > attributes.width ||
      rect.y + rect.height > attributes.height) {
    return std::nullopt;
  }
  XImage* image = XGetImage(display.get(), window, rect.x, rect.y,
                            static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  ScreenCapture capture{rect.width, rect.height, {}};
  capture.rgb.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 3);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      // XGetPixel hides the image's depth and byte order. The masks then pull out each channel.
      const unsigned long pixel = XGetPixel(image, x, y);
      capture.rgb.push_back(channel(pixel, image->red_mask));
      capture.rgb.push_back(channel(pixel, image->green_mask));
      capture.rgb.push_back(channel(pixel, image->blue_mask));
    }
  }
  // The image is destroyed before the display connection closes when the function returns.
  XDestroyImage(image);
  return capture;
}

namespace {

std::vector<double> brightness(const ScreenCapture& capture) {
  std::vector<double> values;
  values.reserve(capture.rgb.size() / 3);
  for (std::size_t i = 0; i + 2 < capture.rgb.size(); i += 3) {
    // These are the Rec. 601 luma weights, giving 0 to 255 per pixel.
    values.push_back(0.299 * capture.rgb[i] + 0.587 * capture.rgb[i + 1] + 0.114 * capture.rgb[i + 2]);
  }
  return values;
}

struct Spread {
  double mean = 0;
  double deviation = 0;
};

Spread spread(const std::vector<double>& values) {
  Spread found;
  if (values.empty()) return found;
  for (const double value : values) found.mean += value;
  found.mean /= static_cast<double>(values.size());
  for (const double value : values) found.deviation += (value - found.mean) * (value - found.mean);
  // This divides by n, not n-1, so it is the population deviation.
  found.deviation = std::sqrt(found.deviation / static_cast<double>(values.size()));
  return found;
}

}  // namespace

std::optional<double> likeness(const ScreenCapture& a, const ScreenCapture& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return std::nullopt;
  const std::vector<double> x = brightness(a), y = brightness(b);
  const Spread sx = spread(x), sy = spread(y);
  // A flat capture has zero deviation, and the correlation below would divide by it.
  if (sx.deviation == 0 || sy.deviation == 0) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += (x[i] - sx.mean) * (y[i] - sy.mean);
  // This is Pearson's correlation: the mean product of deviations over the product of deviations,
  // from -1 to 1.
  return sum / static_cast<double>(x.size()) / sx.deviation / sy.deviation;
}

double contrast(const ScreenCapture& capture) { return spread(brightness(capture)).deviation; }

std::optional<double> changed_share(const ScreenCapture& a, const ScreenCapture& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return std::nullopt;
  const std::vector<double> x = brightness(a), y = brightness(b);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // 24 is about a tenth of the 0 to 255 range. If 7 of 100 pixels differ by more than that, the
    // result is 0.07.
    if (std::abs(x[i] - y[i]) > 24) ++changed;
  }
  return static_cast<double>(changed) / static_cast<double>(x.size());
}

bool save_capture(const ScreenCapture& capture, const std::string& path) {
  // The pixbuf wraps the capture's bytes without copying them, with a row stride of width*3 and no
  // alpha. The capture must outlive it.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(capture.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, capture.width,
                                               capture.height, capture.width * 3, nullptr, nullptr);
  if (pixbuf == nullptr) return false;
  const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return saved;
}

namespace {

bool run_xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  std::vector<gchar*> argv;
  // argv points into `arguments`, which lives until g_spawn_sync returns. The trailing null ends
  // the list.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  gint status = -1;
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                                &status, nullptr);
  // It succeeds only when xdotool started and exited with status zero.
  return ran && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

bool click_window_at(unsigned long window, int x, int y) {
  return run_xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click",
                      "1"});
}

bool move_pointer_to(unsigned long window, int x, int y) {
  return run_xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
}

bool press_keys_in(unsigned long window, const std::vector<std::string>& keys) {
  // windowfocus --sync waits until the window has focus before the keys are sent, and --delay puts
  // 50 ms between keys.
  std::vector<std::string> arguments = {"windowfocus", "--sync", std::to_string(window), "key", "--delay", "50"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return run_xdotool(std::move(arguments));
}

}  // namespace vsi::page_test
