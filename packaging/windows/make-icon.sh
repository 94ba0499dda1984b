#!/usr/bin/env bash
# Draws the program's icon, VTRSetupTest.ico, with ImageMagick: bright
# one-pixel-like balls, some with fading trails, on a black screen with a
# grey frame, as the console shows them. The icon is committed; run this
# again only to change it.
# Usage: packaging/windows/make-icon.sh
set -euo pipefail
cd "$(dirname "$0")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each ball: centre x, y, colour; a trail of three fading copies behind it
# along dx, dy.
balls=(
  "70 80 #ff4040 -1 -1" "180 60 #40ff40 1 -1" "130 140 #ffd040 0 1"
  "60 190 #40a0ff -1 1" "195 175 #ff40ff 1 1" "120 70 #40ffff 0 -1"
  "175 120 #ffffff 1 0" "85 130 #ff9040 -1 0"
)
draw=()
for ball in "${balls[@]}"; do
  read -r x y colour dx dy <<<"$ball"
  for step in 3 2 1; do
    tx=$((x - dx * step * 12)) ty=$((y - dy * step * 12)) alpha=$((4 - step))
    draw+=(-fill "$colour" -draw "fill-opacity 0.$((alpha * 2)) circle $tx,$ty $((tx + 7)),$ty")
  done
  draw+=(-fill "$colour" -draw "circle $x,$y $((x + 12)),$y")
done

convert -size 256x256 xc:none \
  -fill '#808080' -draw 'roundrectangle 8,8 247,247 28,28' \
  -fill black -draw 'roundrectangle 20,20 235,235 18,18' \
  "${draw[@]}" -depth 8 "$scratch/icon.png"
convert "$scratch/icon.png" -define icon:auto-resize=256,64,48,32,24,16 VTRSetupTest.ico
echo "wrote $(pwd)/VTRSetupTest.ico"
