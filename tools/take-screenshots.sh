#!/usr/bin/env bash
# Takes the help document's screenshots from the running program (the test build, under a virtual
# X server) into docs/screenshots/. Run it after a visible change to a page, then rebuild.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
cmake --preset e2e >/dev/null
cmake --build --preset e2e --target tarnwick
export TARNWICK_BINARY="$root/build/e2e/tarnwick" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
(cd tests/e2e && { [ -d node_modules ] || npm ci --no-audit --no-fund; })
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
  dbus-run-session -- node tests/e2e/take_screenshots.js "$root/docs/screenshots"
