#!/usr/bin/env bash
# Renders public/logo.svg to public/logo512.png and public/favicon.ico.
# Needs Debian's chromium (which draws the SVG's gradient faithfully) and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/../public"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '<!doctype html><body style="margin:0"><img src="file://%s/logo.svg" width="512" height="512" style="display:block">' \
  "$PWD" >"$work/logo.html"

chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$work/profile" \
  --default-background-color=00000000 --window-size=512,512 --screenshot="$work/logo.png" "file://$work/logo.html"

/usr/bin/convert "$work/logo.png" -strip png32:logo512.png
/usr/bin/convert logo512.png -define icon:auto-resize=256,64,48,32,16 favicon.ico
