#!/usr/bin/env bash
# Starts the real installer under Xvfb and saves a picture of its window:
#   tools/screenshot.sh [out.png] [build folder]
# (defaults: build/screenshot.png and build/linux, which tools/build.sh makes).
# The web engine's data folder goes to a temporary folder, not the user's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/screenshot.png}")"
build="${2:-$root/build/linux}"
program="$build/program/src/main/vornelka-arabic-installer"
[[ -x "$program" ]] || { echo "screenshot: no program at $program (run tools/build.sh $build)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

export VSI_SHOT_PROGRAM="$program" VSI_SHOT_OUT="$out" XDG_DATA_HOME="$data" GSETTINGS_BACKEND=memory
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  "$VSI_SHOT_PROGRAM" & pid=$!
  # The window appears at once; the page has drawn itself a moment later.
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree | awk "/800x550/ {print \$1; exit}")
    [[ -n "$id" ]] && break
    sleep 0.1
  done
  [[ -n "${id:-}" ]] || { echo "screenshot: the window did not appear" >&2; kill $pid; exit 1; }
  sleep 3
  import -window "$id" "$VSI_SHOT_OUT"
  kill $pid
  wait $pid || true
'
echo "screenshot: $out"
