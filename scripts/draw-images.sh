#!/usr/bin/env bash
# Draws the installer archive's pictures with ImageMagick and writes them into
# installer/src/main/resources (the results are committed; run this again only
# to change them):
#   installer_images/icon_1x.png, icon_2x.png            the emblem, 256 and 512 px
#   installer_images/velmora_modpack_{1,2,4}x.png         emblem with the name, 256, 512, 1024 px
#   profile_icon.png                                      the emblem, 280 px
# All are 32-bit RGBA PNGs without time stamps.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
res="$top/installer/src/main/resources"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$font" ] || { echo "draw-images: needs $font (Debian package fonts-dejavu-core)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
png=(-strip -define png:exclude-chunks=date,time,tIME)

# The emblem on a 1024 px canvas: a violet-to-teal disc, a light ring, a white "V"
# chevron with a small diamond above it. Smaller sizes are resampled from it.
convert -size 1024x1024 radial-gradient:'#5fd3c6-#3b1f73' -alpha set \
  \( -size 1024x1024 xc:none -fill white -draw 'circle 512,512 512,40' \) \
  -compose DstIn -composite -compose Over \
  -fill none -stroke '#e9ddff' -strokewidth 28 -draw 'circle 512,512 512,100' \
  -stroke none -fill '#ffffff' \
  -draw 'polygon 270,330 390,330 512,640 634,330 754,330 560,800 464,800' \
  -fill '#ffd56b' -draw 'polygon 512,190 572,250 512,310 452,250' \
  "${png[@]}" "PNG32:$work/emblem.png"

emblem() { # <size> <out>
  convert "$work/emblem.png" -filter Lanczos -resize "$1x$1" "${png[@]}" "PNG32:$2"
}
mkdir -p "$res/installer_images"
emblem 256 "$res/installer_images/icon_1x.png"
emblem 512 "$res/installer_images/icon_2x.png"
emblem 280 "$res/profile_icon.png"

# The logo: the emblem in the upper part, the product's name under it.
convert -size 1024x1024 xc:none \
  \( "$work/emblem.png" -resize 720x720 \) -gravity north -geometry +0+30 -composite \
  -font "$font" -pointsize 190 -fill '#3b1f73' -stroke '#ffffff' -strokewidth 6 \
  -gravity south -annotate +0+20 'Velmora' \
  "${png[@]}" "PNG32:$work/logo.png"
for scale in 1 2 4; do
  size=$((256 * scale))
  convert "$work/logo.png" -filter Lanczos -resize "${size}x${size}" "${png[@]}" \
    "PNG32:$res/installer_images/velmora_modpack_${scale}x.png"
done
