#!/usr/bin/env bash
# Takes the picture of the program for the README: the real program under a
# virtual display with a window manager, the game chosen through the file
# dialog as a player would, the window cut out with a margin of desktop.
# Needs xvfb, openbox, xcompmgr, xdotool and imagemagick.
#
#   take_screenshot.sh <program> <out.png>
set -euo pipefail
program="$(realpath "$1")"
out="$(realpath -m "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ -z "${VSI_SCREENSHOT_DISPLAY:-}" ]]; then
  VSI_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$here/run_with_window_manager.sh" bash "${BASH_SOURCE[0]}" "$program" "$out"
fi

work=/tmp/vornelka-screenshot
rm -rf "$work"
mkdir -p "$work"
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" GTK_USE_PORTAL=0 NO_AT_BRIDGE=1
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
