#!/bin/sh
# Regenerates the program's pictures from fonts:
#   data/si                  tray icon for Sinhala mode (16, 32, 48 px, 32 bits)
#   data/en                  tray icon for English mode (16, 32, 48 px, 32 bits)
#   data/mx                  start-up banner (300 x 60, 24-bit Windows bitmap)
#   app/win/res/kelvane.ico  application icon: 48, 32, 16 px at 4 and 8 bits,
#                            128, 48, 32, 16 px at 32 bits
# The results are committed, so a build needs neither this script nor the fonts.
#
# Needs: ImageMagick with its pango coder (Debian: imagemagick), the Noto fonts
# (Debian: fonts-noto-core) and python3.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sinhala_font="Noto Sans Sinhala Bold"
latin_font="Noto Sans Bold"
for family in "Noto Sans Sinhala" "Noto Sans"; do
    if ! fc-list : family | grep -qx "$family"; then
        echo "make-art: font \"$family\" not found (install fonts-noto-core)" >&2
        exit 1
    fi
done
if ! convert -list format | grep -q PANGO; then
    echo "make-art: ImageMagick lacks the pango coder" >&2
    exit 1
fi

maroon="#8D153A"
gold="#FFBE29"
blue="#1B4F9C"
white="#FFFFFF"

# glyph FONT COLOUR TEXT OUT: the text drawn large, cut to its ink.
glyph() {
    convert -background none -density 72 \
        "pango:<span font='$1 240' foreground='$2'>$3</span>" \
        -trim +repage "PNG32:$4"
}

# tile SIZE BACKGROUND GLYPH OUT: the glyph centred on a rounded square,
# scaled to fill most of it.
tile() {
    size=$1
    radius=$((size / 6 + 1))
    box=$((size * 84 / 100))
    sharpen=""
    if [ "$size" -le 24 ]; then sharpen="-unsharp 0x0.6+0.8+0"; fi
    convert -size "${size}x${size}" xc:none -fill "$2" \
        -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $radius,$radius" \
        \( "$3" -filter Lanczos -resize "${box}x${box}" $sharpen \) \
        -gravity center -compose over -composite "PNG32:$4"
}

# raw PNG BASE BACKGROUND: BASE.rgba (all pixels) and, for the palette
# images, BASE.rgb4 (15 colours) and BASE.rgb8 (255 colours), with the
# half-transparent edge pixels laid on the tile's own colour so that the
# corners get no dark fringe.
raw() {
    convert "$1" -depth 8 "RGBA:$2.rgba"
    convert "$1" -background "$3" -alpha remove -alpha off +dither -colors 15 -depth 8 "RGB:$2.rgb4"
    convert "$1" -background "$3" -alpha remove -alpha off +dither -colors 255 -depth 8 "RGB:$2.rgb8"
}

# tray icons: 16, 32, 48 px at 32 bits
tray_icon() {
    name=$1 bg=$2 art=$3
    set --
    for size in 16 32 48; do
        tile "$size" "$bg" "$art" "$work/$name-$size.png"
        raw "$work/$name-$size.png" "$work/$name-$size" "$bg"
        set -- "$@" "32:$size:$work/$name-$size.rgba"
    done
    python3 "$root/tools/ico_pack.py" "$root/data/$name" "$@"
}

glyph "$sinhala_font" "$white" "සි" "$work/si-glyph.png"
glyph "$latin_font" "$white" "En" "$work/en-glyph.png"
glyph "$sinhala_font" "$maroon" "අ" "$work/app-glyph.png"

tray_icon si "$maroon" "$work/si-glyph.png"
tray_icon en "$blue" "$work/en-glyph.png"

# application icon
set --
for bits in 4 8; do
    for size in 48 32 16; do
        png="$work/app-$size.png"
        [ -f "$png" ] || { tile "$size" "$gold" "$work/app-glyph.png" "$png"; raw "$png" "$work/app-$size" "$gold"; }
        set -- "$@" "$bits:$size:$work/app-$size.rgba:$work/app-$size.rgb$bits"
    done
done
for size in 128 48 32 16; do
    png="$work/app-$size.png"
    [ -f "$png" ] || { tile "$size" "$gold" "$work/app-glyph.png" "$png"; raw "$png" "$work/app-$size" "$gold"; }
    set -- "$@" "32:$size:$work/app-$size.rgba"
done
mkdir -p "$root/app/win/res"
python3 "$root/tools/ico_pack.py" "$root/app/win/res/kelvane.ico" "$@"

# start-up banner: the Sinhala tray icon, the name and a greeting
tile 48 "$maroon" "$work/si-glyph.png" "$work/mx-icon.png"
convert -background none -density 72 \
    "pango:<span font='$latin_font 30' foreground='#222222'>kelvane</span>" \
    -trim +repage "PNG32:$work/mx-name.png"
convert -background none -density 72 \
    "pango:<span font='$sinhala_font 19' foreground='$maroon'>ආයුබෝවන්</span>" \
    -trim +repage "PNG32:$work/mx-word.png"
convert -size 300x60 xc:white \
    "$work/mx-icon.png" -gravity northwest -geometry +8+6 -composite \
    "$work/mx-name.png" -gravity northwest -geometry +70+9 -composite \
    "$work/mx-word.png" -gravity northwest -geometry +72+37 -composite \
    -fill "$gold" -draw "rectangle 0,57 299,59" \
    -alpha off -type TrueColor "BMP3:$root/data/mx"

echo "make-art: wrote data/si data/en data/mx app/win/res/kelvane.ico"
