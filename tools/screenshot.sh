#!/usr/bin/env bash
# Takes the picture of the program for the README: the real program under a
# virtual display with a window manager, the game chosen through the file
# dialog as a player would, the window cut out with a margin of desktop.
# Needs xvfb, openbox, xdotool and imagemagick (tools/debian-packages.txt).
#
#   tools/screenshot.sh [out.png] [build folder]
# (defaults: build/screenshot.png and build/linux, which tools/build.sh makes;
# the README's picture is docs/screenshot.png). The web engine's data goes to
# a temporary home, not the user's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/screenshot.png}")"
build="$(realpath -m "${2:-$root/build/linux}")"
program="$build/program/src/main/vornelka-arabic-installer"
[[ -x "$program" ]] || { echo "screenshot: no program at $program (run tools/build.sh $build)" >&2; exit 1; }

if [[ -z "${VSI_SCREENSHOT_DISPLAY:-}" ]]; then
  mkdir -p "$(dirname "$out")"
  VSI_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$root/program/tests/support/run_with_window_manager.sh" bash "${BASH_SOURCE[0]}" "$out" "$build"
fi

# A fixed folder, so that the path the picture shows stays the same.
work=/tmp/vornelka-screenshot
rm -rf "$work"
mkdir -p "$work"
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" GTK_USE_PORTAL=0 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$work/Vornelka Stiquade"
game="$work/Vornelka Stiquade/Vornelka Stiquade.exe"
printf 'MZ' >"$game"

"$program" >"$work/program.log" 2>&1 &
pid=$!
window="$(xdotool search --sync --name 'فورنلكا' | head -1)"
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"
# The browse button, then the dialog's location field.
xdotool mousemove $((X + 212)) $((Y + 332)) click 1
sleep 2
xdotool key ctrl+l
sleep 0.5
xdotool type --delay 20 "$game"
sleep 0.5
xdotool key Return
sleep 2
xdotool mousemove $((X + WIDTH + 100)) $((Y + HEIGHT + 100))
sleep 1
import -window "$window" "$work/window.png"
# Without a compositor the window's transparent corners come out black: cut
# them along the frame's own 15px curve and lay the window on a desktop.
margin=24
convert -size "${WIDTH}x${HEIGHT}" xc:black -fill white \
  -draw "roundrectangle 0,0 $((WIDTH - 1)),$((HEIGHT - 1)) 15,15" "$work/frame.png"
convert "$work/window.png" "$work/frame.png" -alpha off -compose CopyOpacity -composite "$work/cut.png"
convert -size "$((WIDTH + 2 * margin))x$((HEIGHT + 2 * margin))" xc:'#33475b' \
  "$work/cut.png" -geometry "+$margin+$margin" -compose over -composite \
  -strip -define png:exclude-chunks=date,time "$out"
echo "screenshot: $out"
