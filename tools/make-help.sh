#!/usr/bin/env bash
# Builds the help PDF: make-help.sh SOURCE.ms SCREENSHOT_DIR OUTPUT.pdf
# Each PNG of SCREENSHOT_DIR becomes an EPS picture of the same name for groff's PSPIC; groff -ms
# typesets the source for PostScript and Ghostscript turns it into PDF. The output appears only
# when every step has worked.
set -euo pipefail
source_ms="$(realpath "$1")"
screenshots="$(realpath "$2")"
output="$3"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for png in "$screenshots"/*.png; do
  name="$(basename "$png" .png)"
  # 144 dpi: a 960-pixel-wide window shot is 6.7 inches, scaled to the text width by PSPIC.
  pngtopnm "$png" | pnmtops -noturn -nocenter -dpi 144 -rle 2>/dev/null > "$work/$name.eps"
done

# PSPIC reads the pictures relative to the current folder.
(cd "$work" && groff -ms -Tps -Kutf8 "$source_ms" > help.ps)
ps2pdf -dPDFSETTINGS=/ebook -dAutoRotatePages=/None "$work/help.ps" "$work/help.pdf"
mkdir -p "$(dirname "$output")"
mv "$work/help.pdf" "$output.tmp"
mv "$output.tmp" "$output"
