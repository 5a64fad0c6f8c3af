#!/usr/bin/env bash
# Build step: scales the application icon to the hicolor theme's sizes.
# Usage: make-icons.sh <source.png> <output folder> <icon name>
set -euo pipefail
source_png="$1"
out="$2"
name="$3"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "$out/${size}x${size}/apps"
  convert "$source_png" -background none -resize "${size}x${size}" -gravity center -extent "${size}x${size}" \
    -define png:exclude-chunks=date,time "PNG32:$out/${size}x${size}/apps/$name.png"
done
