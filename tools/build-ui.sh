#!/usr/bin/env bash
# Build step: installs the UI's packages when they are missing or the lock file changed, then
# builds ui/dist. Usage: build-ui.sh <ui folder> <stamp file to touch on success>
# The release server's origin and the product identifier come in as VITE_* variables.
set -euo pipefail
ui="$1"
stamp="$2"
cd "$ui"
# npm ci writes node_modules/.package-lock.json; an older one means package-lock.json changed.
if [ ! -d node_modules ] || [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
npm run build
touch "$stamp"
