#!/usr/bin/env bash
# Drives one round of GTK's own file dialog as a player would, by keys sent
# through XTEST: waits for the dialog over the window titled <title>, keeps it
# open <hold> seconds, types the folder <locked> into its location entry
# (which GTK cannot list: its error dialog shows, and is dismissed), then
# types the file <file> and opens it.
#   drive_dialog_round.sh <title> <hold> <locked> <file>
set -uo pipefail
title="$1" hold="$2" locked="$3" file="$4"

transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p'; }
# The visible window of the title that stands over another: the dialog.
chooser() {
  for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
    [ -n "$(transient_for "$id")" ] && { echo "$id"; return; }
  done
}
# A visible window that stands over the dialog: GTK's error message.
error_over() {
  local over
  for id in $(xdotool search --onlyvisible --classname '.' 2>/dev/null); do
    over=$(transient_for "$id")
    [ -n "$over" ] && [ $((over)) -eq $(($1)) ] && { echo "$id"; return; }
  done
}
# VSI_DRIVE_TRIES: how many tenths of a second to wait at each step (100).
until_true() { for _ in $(seq "${VSI_DRIVE_TRIES:-100}"); do "$@" && return 0; sleep 0.1; done; return 1; }
has_dialog() { [ -n "$(chooser)" ]; }
has_error() { [ -n "$(error_over "$dialog")" ]; }
no_error() { ! has_error; }
type_location() { xdotool key ctrl+l; sleep 0.3; xdotool key ctrl+a; xdotool type --delay 10 "$1"; sleep 0.3; xdotool key Return; }

# With the Arabic letters on the keyboard (its second group), xdotool types
# them as keys of its own; otherwise it remaps a spare key for each one, and
# GTK misses a letter now and then.
setxkbmap -layout us,ara

until_true has_dialog || exit 1
dialog=$(chooser)
xdotool windowactivate --sync "$dialog"
sleep "$hold"
type_location "$locked"
until_true has_error || exit 1
sleep 0.3
xdotool key Escape
until_true no_error || exit 1
sleep 0.3
type_location "$file"
