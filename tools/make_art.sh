#!/usr/bin/env bash
# Draws the page's two pictures with ImageMagick and Debian's fonts and
# colour profiles: src/assets/bg.jpg (a dark scene: a grinning figure behind
# a lamp-lit table) and src/assets/logo.png (the title in weathered white
# serif capitals). Every random step has a fixed seed, so a remake gives the
# same pictures. Needs imagemagick, fonts-noto-core and icc-profiles-free.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/src/assets"
serif=/usr/share/fonts/truetype/noto/NotoSerifDisplay-Bold.ttf
srgb=/usr/share/color/icc/sRGB.icc
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p "$out"

# --- logo.png: 512 × 264, 8-bit grey with alpha, not interlaced ---
for word in VORNELKA STIQUADE; do
  convert -background black -fill white -font "$serif" -size 480x120 -gravity center "label:$word" "$word.png"
done
convert -size 512x264 xc:black VORNELKA.png -geometry +16+10 -composite STIQUADE.png -geometry +16+134 -composite text.png
# Weathering: ragged edges, small chips and an uneven wear of the paint.
convert text.png -seed 11 -spread 1 -blur 0x0.6 -level 30%,70% rough.png
convert -size 512x264 xc: -seed 23 +noise Random -channel G -separate +channel -blur 0x1 -normalize -threshold 88% -blur 0x0.5 -negate chips.png
convert -size 512x264 xc: -seed 5 +noise Random -channel R -separate +channel -blur 0x8 -normalize +level 62%,100% wear.png
convert rough.png chips.png -compose multiply -composite wear.png -compose multiply -composite alpha.png
convert alpha.png -background white -alpha shape -type GrayscaleAlpha \
  -define png:color-type=4 -define png:bit-depth=8 -define png:exclude-chunks=date,time \
  -interlace none "$out/logo.png"

# --- bg.jpg: 1920 × 1080 baseline JFIF, YCbCr 4:2:0, sRGB profile ---
W=1920 H=1080
convert -size ${W}x${H} -seed 3 plasma:fractal -colorspace gray -blur 0x4 -normalize +level-colors '#060302,#33210f' wall.png
convert -size ${W}x${H} -seed 4 xc: +noise Random -colorspace gray -blur 0x0.8 -normalize +level 0,7% grain.png
# The figure: shoulders, a horned head, glowing eyes and a wide grin.
convert -size ${W}x${H} xc:none -fill '#070504' \
  -draw "path 'M 560,1080 C 600,760 760,660 960,650 C 1160,660 1320,760 1360,1080 Z'" \
  -draw "ellipse 960,470 175,215 0,360" \
  -draw "path 'M 800,330 L 760,180 L 880,290 Z'" -draw "path 'M 1120,330 L 1160,180 L 1040,290 Z'" \
  figure.png
convert -size ${W}x${H} xc:none -fill '#f2c66d' \
  -draw "ellipse 895,440 26,13 0,360" -draw "ellipse 1025,440 26,13 0,360" \
  -fill '#e9dcc0' -draw "path 'M 850,540 Q 960,640 1070,540 Q 960,590 850,540 Z'" \
  -stroke '#070504' -strokewidth 5 \
  -draw "line 885,552 885,590" -draw "line 920,566 920,606" -draw "line 960,572 960,612" \
  -draw "line 1000,566 1000,606" -draw "line 1035,552 1035,590" \
  face.png
convert -size ${W}x${H} xc:none -fill '#ffb347' -draw "ellipse 895,440 60,40 0,360" -draw "ellipse 1025,440 60,40 0,360" -blur 0x18 eyeglow.png
convert figure.png -alpha extract -morphology EdgeIn Disk:6 -blur 0x4 \
  \( -size ${W}x${H} xc:black -fill white -draw "rectangle 1000,0 1920,1080" -blur 0x120 \) \
  -compose multiply -composite +level-colors 'black,#b06a2a' rim.png
# The table and the oil lamp on it.
convert -size ${W}x260 -seed 9 xc: +noise Random -colorspace gray -motion-blur 0x60+0 -normalize +level-colors '#2a170b,#6b4224' wood.png
convert -size ${W}x${H} xc:none -fill '#4a2c16' -draw "polygon 0,810 1920,810 1920,832 0,832" tableedge.png
convert -size ${W}x${H} xc:none \
  -fill '#140d07' -draw "path 'M 1300,815 L 1460,815 L 1430,780 L 1330,780 Z'" \
  -fill '#2a1d12' -draw "rectangle 1366,760 1394,782" \
  -fill '#d49545' -draw "ellipse 1380,670 70,100 0,360" \
  -fill '#ffe7a8' -draw "ellipse 1380,680 26,52 0,360" \
  -fill '#fffbe8' -draw "ellipse 1380,690 10,24 0,360" \
  -fill '#1e150d' -draw "rectangle 1360,560 1400,578" -draw "rectangle 1374,530 1386,562" \
  lamp.png
convert -size ${W}x${H} xc:black -fill '#ffa040' -draw "circle 1380,680 1380,1000" -blur 0x160 glow.png
convert -size ${W}x${H} xc:black -fill '#ffb860' -draw "ellipse 1380,830 420,60 0,360" -blur 0x40 -evaluate multiply 0.7 pool.png
convert -size ${W}x${H} radial-gradient:white-black -level 0,120% vignette.png
convert wall.png grain.png -compose screen -composite \
  glow.png -compose screen -composite \
  figure.png -compose over -composite \
  rim.png -compose screen -composite \
  eyeglow.png -compose screen -composite \
  face.png -compose over -composite \
  wood.png -geometry +0+820 -compose over -composite \
  tableedge.png -compose over -composite \
  pool.png -compose screen -composite \
  lamp.png -compose over -composite \
  \( glow.png -evaluate multiply 0.35 \) -compose screen -composite \
  vignette.png -compose multiply -composite \
  scene.png
convert scene.png -level 0%,62% -strip -profile "$srgb" -colorspace sRGB -type TrueColor \
  -sampling-factor 2x2,1x1,1x1 -interlace none -quality 90 "$out/bg.jpg"
