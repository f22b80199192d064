#!/usr/bin/env bash
# Makes program/icons/icon.ico from program/icons/icon.svg: six PNG images of
# 8-bit RGBA, in the order 32, 16, 24, 48, 64, 256 (the first one is also the
# window icon that the build decodes). Needs rsvg-convert (librsvg2-bin),
# ImageMagick and python3; run it again after changing the drawing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
drawing="$root/program/icons/icon.svg"
icon="$root/program/icons/icon.ico"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sizes=(32 16 24 48 64 256)
images=()
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" "$drawing" -o "$work/raw-$size.png"
  # PNG32: 8-bit RGBA whatever the drawing holds; no time stamps, so the
  # same drawing always gives the same bytes.
  convert "$work/raw-$size.png" -strip -define png:exclude-chunks=date,time "PNG32:$work/$size.png"
  images+=("$work/$size.png")
done

python3 - "$icon" "${images[@]}" <<'PY'
import struct, sys
out, pngs = sys.argv[1], sys.argv[2:]
blobs = [open(p, "rb").read() for p in pngs]
header = struct.pack("<HHH", 0, 1, len(blobs))
directory = b""
offset = 6 + 16 * len(blobs)
for blob in blobs:
    width, height = struct.unpack(">II", blob[16:24])
    # The ICO directory writes 256 as 0; 32 bits a pixel, one plane, no palette.
    directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob), offset)
    offset += len(blob)
with open(out, "wb") as f:
    f.write(header + directory + b"".join(blobs))
PY
echo "wrote $icon"
