#!/usr/bin/env bash
# Draws the executable's icon group, velmora.ico: 16, 24, 32 and 48 pixels at
# 32, 8 and 4 bits per pixel, 64 and 96 at 32 bits, 128 and 256 as PNG.
# Needs ImageMagick and icotool (icoutils). The result is committed; run this
# again only to change the drawing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The emblem at 256 pixels: a teal rounded tile with a white chevron "V" and
# a small amber leaf, the pack's colours.
convert -size 256x256 xc:none \
  -fill '#0f766e' -draw 'roundrectangle 8,8 247,247 48,48' \
  -fill '#14b8a6' -draw 'roundrectangle 8,8 247,120 48,48' \
  -fill '#0f766e' -draw 'rectangle 8,80 247,130' \
  -fill white -draw 'polygon 52,60 96,60 128,170 160,60 204,60 148,212 108,212' \
  -fill '#f59e0b' -draw 'ellipse 186,190 26,16 0,360' \
  "$work/master.png"

for size in 16 24 32 48 64 96 128 256; do
  convert "$work/master.png" -filter Lanczos -resize "${size}x${size}" -depth 8 "PNG32:$work/$size-32.png"
done
for size in 16 24 32 48; do
  # Palette images: transparency goes to the mask, so flatten the edge first.
  convert "$work/$size-32.png" -channel A -threshold 50% +channel \
    +dither -colors 255 "PNG8:$work/$size-8.png"
  convert "$work/$size-32.png" -channel A -threshold 50% +channel \
    +dither -colors 15 "PNG8:$work/$size-4.png"
done

args=()
for size in 16 24 32 48; do
  args+=(-b 32 "$work/$size-32.png" -b 8 "$work/$size-8.png" -b 4 "$work/$size-4.png")
done
args+=(-b 32 "$work/64-32.png" -b 32 "$work/96-32.png")
args+=(--raw="$work/128-32.png" --raw="$work/256-32.png")
icotool -c -o "$here/velmora.ico" "${args[@]}"
icotool -l "$here/velmora.ico"
