#!/usr/bin/env python3
"""The program's window as the X server and its window manager see it, with
the stand-in engine beside the program: no frame, 800 x 550 at 96 DPI and
scaled at a higher one (wine's LogPixels), centred, the title, the icon, a
normal taskbar window that has the focus; the window manager's close (Alt+F4)
ends the program with exit code 0.

usage: check_window.py <common options> --dpi N [--screenshot FILE]
"""
import re
import subprocess
import sys
import time
from pathlib import Path

from standin_prefix import TITLE, Checks, Prefix, arguments


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=30).stdout


def find_window(program, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and program.poll() is None:
        ids = output("xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(TITLE) + "$").split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    return None


def geometry(window_id):
    info = output("xwininfo", "-id", window_id)
    numbers = {key: int(value) for key, value in
               re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)$", info, re.M)}
    return numbers, info


def icons_of(window_id):
    """The window's icons as {(width, height): [ARGB, ...]}."""
    text = output("xprop", "-notype", "-id", window_id, "32c", "_NET_WM_ICON")
    numbers = [int(n) for n in re.findall(r"\d+", text.partition("=")[2])]
    icons = {}
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        icons[(width, height)] = numbers[2:2 + width * height]
        numbers = numbers[2 + width * height:]
    return icons


def icon_differences(shown, ico):
    """Pixels of the shown 32 x 32 icon that differ from the icon file's first image."""
    rgba = subprocess.run(["convert", ico + "[0]", "-depth", "8", "rgba:-"], capture_output=True, timeout=30).stdout
    if len(rgba) != 32 * 32 * 4 or len(shown) != 32 * 32:
        return 32 * 32
    different = 0
    for i, argb in enumerate(shown):
        r, g, b, a = rgba[4 * i:4 * i + 4]
        got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
        if a == 0:
            different += got[3] != 0
        else:
            different += any(abs(x - y) > 2 for x, y in zip(got, (r, g, b, a)))
    return different


def check_drag_region(checks, window_id, start, screen_width, screen_height):
    """The stand-in treats its whole page as a drag region, posting what the
    injected script posts for a press on one: a press dragged moves the
    window natively, a double click maximises it and another restores it."""
    def where(wanted=None):
        # The window manager's part takes a moment on a loaded machine.
        deadline = time.monotonic() + 5
        while True:
            numbers, _ = geometry(window_id)
            got = (numbers.get("Absolute upper-left X"), numbers.get("Absolute upper-left Y"),
                   numbers.get("Width"), numbers.get("Height"))
            if got == wanted or time.monotonic() > deadline:
                return got
            time.sleep(0.2)

    def expect_at(wanted, what):
        checks.equal(where(wanted), wanted, what)

    x, y = start["Absolute upper-left X"], start["Absolute upper-left Y"]
    output("xdotool", "mousemove", "--window", window_id, "400", "40", "mousedown", "1", "sleep", "0.4",
           "mousemove_relative", "--", "60", "30", "sleep", "0.2", "mousemove_relative", "--", "60", "30",
           "sleep", "0.4", "mouseup", "1", "sleep", "0.6")
    expect_at((x + 120, y + 60, 800, 550), "the window after a press on the drag region dragged by 120, 60")
    output("xdotool", "mousemove", "--window", window_id, "400", "40", "click", "--repeat", "2", "--delay", "80", "1",
           "sleep", "1")
    expect_at((0, 0, screen_width, screen_height), "the window after a double click on the drag region")
    output("xdotool", "mousemove", "--window", window_id, "400", "40", "click", "--repeat", "2", "--delay", "80", "1",
           "sleep", "1")
    expect_at((x + 120, y + 60, 800, 550), "the window after another double click")

    # The strip along the edge outside the page resizes the window.
    output("xdotool", "mousemove", "--window", window_id, "798", "275", "mousedown", "1", "sleep", "0.4",
           "mousemove_relative", "--", "50", "0", "sleep", "0.2", "mousemove_relative", "--", "50", "0",
           "sleep", "0.4", "mouseup", "1", "sleep", "0.6")
    expect_at((x + 120, y + 60, 900, 550), "the window after its right edge was dragged by 100")


def check_engine_told(checks, record):
    """What the engine was told while the window was moved and resized."""
    pressed = next((i for i, line in enumerate(record) if line.get("step") == "page pressed"), len(record))
    later = [line.get("call") for line in record[pressed:]]
    checks.expect("ICoreWebView2Controller::NotifyParentWindowPositionChanged" in later,
                  "the engine is told when the window moves")
    bounds = [line["bounds"] for line in record if line.get("call") == "ICoreWebView2Controller::put_Bounds"]
    checks.expect(bounds and bounds[-1] == [5, 5, 895, 545], f"the page's bounds follow the resize: {bounds[-1:]}")


def main():
    def extra(parser):
        parser.add_argument("--dpi", type=int, required=True)
        parser.add_argument("--icon", required=True)
        parser.add_argument("--screenshot")
    options = arguments(__doc__, extra)
    checks = Checks()
    prefix = Prefix(options, f"window-{options.dpi}")
    prefix.reset()
    prefix.set_log_pixels(options.dpi)
    program = prefix.run_program(Path(options.loader_road) / "vornelka-arabic-installer.exe", "window", background=True)
    try:
        window_id = find_window(program)
        if not checks.expect(window_id is not None, "the window shows on the X server"):
            program.kill()
            out, err = program.communicate()
            print(err.decode("utf-8", "replace"))
            return checks.finish()
        time.sleep(1)  # the window manager's placement settles
        scale = options.dpi / 96
        width, height = round(800 * scale), round(550 * scale)
        numbers, info = geometry(window_id)
        screen = output("xdotool", "getdisplaygeometry").split()
        screen_width, screen_height = int(screen[0]), int(screen[1])
        checks.equal((numbers.get("Width"), numbers.get("Height")), (width, height), "the X window's size")
        checks.expect(abs(numbers.get("Absolute upper-left X", -1) - (screen_width - width) // 2) <= 1
                      and abs(numbers.get("Absolute upper-left Y", -1) - (screen_height - height) // 2) <= 1,
                      f"centred on the {screen_width} x {screen_height} screen: {numbers}")

        properties = output("xprop", "-id", window_id, "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_WM_NAME",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_FRAME_EXTENTS", "WM_CLASS")
        hints = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)", properties)
        values = [int(v, 16) for v in hints.group(1).split(", ")] if hints else []
        checks.expect(len(values) >= 3 and values[0] & 2 and values[2] == 0,
                      f"the window asks for no decorations: {hints.group(0) if hints else properties}")
        extents = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (.*)", properties)
        checks.expect(extents is None or extents.group(1) == "0, 0, 0, 0",
                      f"the window manager draws no frame: {extents.group(0) if extents else ''}")
        icons = icons_of(window_id)
        if options.dpi == 96:
            # At a higher DPI wine scales the icon to the system's icon size.
            checks.expect((32, 32) in icons, f"a 32 x 32 window icon: {list(icons)}")
            checks.equal(icon_differences(icons.get((32, 32), []), options.icon), 0,
                         "pixels of the window icon that differ from program/icons/icon.ico")
        else:
            checks.expect(icons, "a window icon")
        checks.expect(f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"' in properties, "the title")
        checks.expect("_NET_WM_WINDOW_TYPE_NORMAL" in properties, "a normal window")
        checks.expect("SKIP_TASKBAR" not in properties and "SKIP_PAGER" not in properties, "on the taskbar")
        checks.equal(output("xdotool", "getactivewindow").strip(), str(int(window_id)), "the window has the focus")
        if options.screenshot:
            subprocess.run(["import", "-window", "root", options.screenshot], timeout=30)

        if options.dpi == 96:
            check_drag_region(checks, window_id, numbers, screen_width, screen_height)

        # The window manager's close.
        output("xdotool", "windowactivate", "--sync", window_id)
        output("xdotool", "key", "--clearmodifiers", "alt+F4")
        closed = time.monotonic()
        try:
            program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        if checks.expect(program.returncode is not None, "the program ended after the window manager's close"):
            checks.equal(program.returncode, 0, "exit code")
            print(f"ended {time.monotonic() - closed:.2f} s after the close")
        if options.dpi == 96:
            check_engine_told(checks, prefix.record())
        if not checks.failures:
            print(info)
            print(properties.replace("\t", " ")[:2000])
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        prefix.set_log_pixels(96)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())
