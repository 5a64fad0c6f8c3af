#!/usr/bin/env bash
# Build step: installs the UI's packages when they are missing or the lock file changed, then
# builds the UI into a folder of the build tree, so that builds made with different settings
# never share (or embed) each other's output.
# Usage: build-ui.sh <ui folder> <output folder> <stamp file to touch on success>
# The release server's origin and the product identifier come in as VITE_* variables.
set -euo pipefail
ui="$1"
out="$2"
stamp="$3"
cd "$ui"
# npm ci writes node_modules/.package-lock.json; an older one means package-lock.json changed.
if [ ! -d node_modules ] || [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
# --emptyOutDir: the output folder is outside ui/, which vite would otherwise leave uncleared,
# and a file left from an earlier build would be embedded too.
npm run build -- --outDir "$out" --emptyOutDir
touch "$stamp"
